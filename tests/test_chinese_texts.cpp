// Qt's own texts in Chinese: the text boxes' right-click menu, the standard buttons, the music page's
// file dialog and the browser engine's own pages.
#include "main_window_host.h"
#include "pages/browser_view.h"
#include "platform/gui/chinese_locale.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>
#include <QToolButton>

#ifdef AURVANE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

using namespace aurvane;

namespace {

// An action's caption as the author reads it: without the mnemonic and the shortcut.
QString caption(const QAction *action)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    return action->text().section(u'\t', 0, 0).remove(mnemonic);
}

// Right-clicks `box` where the mouse meets it (a text box's viewport) and reads the menu that comes
// up, then closes it.
QStringList rightClickMenu(QWidget *box)
{
    auto *scrollArea = qobject_cast<QAbstractScrollArea *>(box);
    QWidget *target = scrollArea ? scrollArea->viewport() : box;
    const QPoint at = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000))
        return {};
    QStringList captions;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            captions.append(caption(action));
    }
    menu->close();
    return captions;
}

} // namespace

class ChineseTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rightClickMenus_data();
    void rightClickMenus();
    void standardButtons();
    void musicFileDialog();
    void browserEngineSpeaksChinese();
};

void ChineseTextsTest::initTestCase()
{
    // Qt's Chinese catalogs are installed and found on Qt's translations path.
    QCOMPARE(installChineseLocale(), QStringList());
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
}

void ChineseTextsTest::rightClickMenus_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("text box") << true;
    QTest::newRow("single-line box") << false;
}

void ChineseTextsTest::rightClickMenus()
{
    QFETCH(bool, multiLine);
    std::unique_ptr<QWidget> box;
    if (multiLine)
        box = std::make_unique<QPlainTextEdit>(QStringLiteral("第一章"));
    else
        box = std::make_unique<QLineEdit>(QStringLiteral("第一章"));
    box->resize(300, 200);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(rightClickMenu(box.get()),
             (QStringList{u"撤消"_qs, u"重做"_qs, u"剪切"_qs, u"复制"_qs, u"粘贴"_qs, u"删除"_qs, u"全选"_qs}));
}

void ChineseTextsTest::standardButtons()
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

void ChineseTextsTest::musicFileDialog()
{
    test::MainWindowHost host(QStringLiteral("图形按钮3"));
    const QString folder = host.dir.path();
    QStringList texts;
    QString folderType;
    QTimer::singleShot(200, [&texts, &folderType, folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        texts << dialog->labelText(QFileDialog::LookIn) << dialog->labelText(QFileDialog::FileName)
              << dialog->labelText(QFileDialog::FileType) << dialog->labelText(QFileDialog::Accept)
              << dialog->labelText(QFileDialog::Reject);
        // The type column of a folder in the program directory.
        dialog->setDirectory(folder);
        auto *model = dialog->findChild<QFileSystemModel *>();
        const QModelIndex root = model->index(folder);
        if (QTest::qWaitFor([model, root] { return model->rowCount(root) > 0; }, 5000))
            folderType = model->type(model->index(folder + QStringLiteral("/目录")));
        dialog->reject();
    });
    QTest::mouseClick(host.child<QToolButton>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    QCOMPARE(texts.size(), 5);
    for (const QString &text : std::as_const(texts)) {
        QVERIFY2(std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; }),
                 qPrintable(text));
    }
    QCOMPARE(texts.at(4), QStringLiteral("取消"));
    QCOMPARE(folderType, QStringLiteral("文件夹"));
}

void ChineseTextsTest::browserEngineSpeaksChinese()
{
#ifdef AURVANE_WEBENGINE
    // A host that never resolves: the engine shows its own error page, in Chinese.
    BrowserView view(QStringLiteral("http://no-such-host.invalid/"));
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *engine = view.findChild<QWebEngineView *>();
    QVERIFY(engine);
    QCOMPARE(QWebEngineProfile::defaultProfile()->httpAcceptLanguage(), QStringLiteral("zh-CN,zh"));
    // The page's text arrives through a callback that may come after the wait; it owns its copy.
    auto text = std::make_shared<QString>();
    QVERIFY(QTest::qWaitFor(
        [engine, text] {
            engine->page()->toPlainText([text](const QString &plain) { *text = plain; });
            return std::any_of(text->begin(), text->end(), [](QChar c) { return c.script() == QChar::Script_Han; });
        },
        30000));
    QVERIFY2(!text->contains(u"can’t be reached") && !text->contains(u"can't be reached"), qPrintable(*text));
#else
    QSKIP("built without the browser engine");
#endif
}

QTEST_MAIN(ChineseTextsTest)
#include "test_chinese_texts.moc"
