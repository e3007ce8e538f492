// The information page: five inner pages of fixed texts, the checksum box, and their layout.
#include "platform/gui/font_fallback.h"
#include "main_window_host.h"
#include "shell/main_window.h"
#include "widgets/picture_button.h"
#include "widgets/transparent_label.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace aurvane;

namespace {

// Each test builds its own Information, so a page picked or a box clicked in one test can't affect
// the next. The base class is constructed first, which is why window can already be searched when
// inner is initialised.
struct Information : test::MainWindowHost {
    QTabWidget *inner = window->findChild<QTabWidget *>(QStringLiteral("高级选择夹1"));

    Information()
        : MainWindowHost(QStringLiteral("图形按钮5"))
    {
    }
    // The search goes through the whole window at any depth, so it also finds boxes on inner pages
    // that are not showing and 编辑框7 in its group box. Both the type and the object name must
    // match, or the result is null.
    QPlainTextEdit *box(const QString &name) const { return window->findChild<QPlainTextEdit *>(name); }
    QString text(const QString &name) const { return box(name)->toPlainText(); }
};

// Both release lists must use exactly this text between entries, empty lines included; otherwise
// split() returns one long piece and the counts of five fail.
const QString separator = QStringLiteral("\n\n======================\n\n");

// Paragraphs separated by an empty line; the leading indent of the first one is kept.
QStringList paragraphsOf(QString text)
{
    // Without this, "a\n\nb\n\n" would split into three pieces, the last one empty, and the
    // paragraph counts would be off by one.
    while (text.endsWith(u'\n'))
        text.chop(1);
    // A single line break stays inside its paragraph. Three in a row would leave one at the start
    // of the next paragraph, so a check of how that paragraph starts would fail.
    return text.split(QStringLiteral("\n\n"));
}

} // namespace

class InformationPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before the other tests, so the fallbacks are in place before a window
    // is built and its fonts are compared.
    void initTestCase() { installFontFallbacks(); }
    void layout();
    void innerControlsSitWhereStored_data();
    void innerControlsSitWhereStored();
    void boxesRefuseTypingButCopy_data();
    void boxesRefuseTypingButCopy();
    void updateNotesAndHelp();
    void releaseHistoryAndChecksumsAgree();
    void aboutText();
    void innerPageSurvivesNavigation();
};

void InformationPageTest::layout()
{
    Information info;
    QCOMPARE(info.inner->geometry(), QRect(23, 14, 504, 441));
    // Comparing the whole list checks number, order and wording at once. The positions are the
    // page numbers used in the data tables below, so 历史版本 is page 2.
    QStringList captions;
    for (int i = 0; i < info.inner->count(); ++i)
        captions.append(info.inner->tabText(i));
    QCOMPARE(captions, (QStringList{QStringLiteral("更新说明"), QStringLiteral("使用帮助"), QStringLiteral("历史版本"),
                                    QStringLiteral("软件更新"), QStringLiteral("关于作者")}));
    // pixelSize() is -1 for a font whose size was set in points, so this also requires a size set
    // in pixels.
    QCOMPARE(info.inner->tabBar()->font().pixelSize(), 12);
    QCOMPARE(info.inner->tabBar()->font().family(), QStringLiteral("SimSun"));

    auto *group = info.window->findChild<QGroupBox *>(QStringLiteral("分组框2"));
    QCOMPARE(group->title(), QStringLiteral("历史版本MD5校验码"));
    QCOMPARE(group->geometry(), QRect(559, 9, 328, 448));
    QCOMPARE(info.box(QStringLiteral("编辑框7"))->parentWidget(), group);
    QCOMPARE(info.box(QStringLiteral("编辑框7"))->geometry(), QRect(16, 22, 304, 410));

    // The link lies over the about text and is drawn above it, where a click reaches it.
    info.inner->setCurrentIndex(4);
    auto *link = info.window->findChild<TransparentLabel *>(QStringLiteral("透明标签7"));
    QWidget *page = link->parentWidget();
    // The box and the link must share a parent, because the next check compares their geometries,
    // and those count from the parent's corner.
    QCOMPARE(page, info.box(QStringLiteral("编辑框8"))->parentWidget());
    QVERIFY(info.box(QStringLiteral("编辑框8"))->geometry().contains(link->geometry()));
    // childAt() returns the topmost visible child, so page 4 has to be the current one, and
    // getting the link rather than the box proves the stacking order.
    QCOMPARE(page->childAt(link->geometry().center()), link);
}

void InformationPageTest::innerControlsSitWhereStored_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("更新说明") << 0 << QStringLiteral("编辑框5") << QRect(7, 37, 481, 396);
    QTest::newRow("使用帮助") << 1 << QStringLiteral("编辑框4") << QRect(8, 38, 488, 387);
    QTest::newRow("历史版本") << 2 << QStringLiteral("编辑框6") << QRect(8, 41, 488, 384);
    QTest::newRow("软件更新") << 3 << QStringLiteral("超文本浏览框3") << QRect(8, 41, 488, 392);
    QTest::newRow("关于作者") << 4 << QStringLiteral("编辑框8") << QRect(13, 42, 480, 375);
    // This rectangle lies inside that of 编辑框8 in the row above: it ends at 480 across and 409
    // down, the box at 493 and 417.
    QTest::newRow("论坛链接") << 4 << QStringLiteral("透明标签7") << QRect(175, 393, 305, 16);
}

void InformationPageTest::innerControlsSitWhereStored()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    Information info;
    info.inner->setCurrentIndex(page);
    auto *control = info.window->findChild<QWidget *>(name);
    // Controls on a page that is not current are hidden, so the page is selected first and the
    // event loop gets up to two seconds to show it.
    QVERIFY(QTest::qWaitFor([&] { return control->isVisible(); }, 2000));
    // Stored positions count from the inner tab control's corner, below the tab headers included.
    QCOMPARE(QRect(control->mapTo(info.inner, QPoint(0, 0)), control->size()), bounds);
    QCOMPARE(control->parentWidget(), info.inner->widget(page));
}

void InformationPageTest::boxesRefuseTypingButCopy_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize"); // 0: the default font
    QTest::newRow("编辑框5") << 0 << QStringLiteral("编辑框5") << 14;
    QTest::newRow("编辑框4") << 1 << QStringLiteral("编辑框4") << 14;
    QTest::newRow("编辑框6") << 2 << QStringLiteral("编辑框6") << 14;
    QTest::newRow("编辑框8") << 4 << QStringLiteral("编辑框8") << 0;
    // 编辑框7 belongs to the group box and not to an inner page, so the page number makes no
    // difference to it.
    QTest::newRow("编辑框7") << 0 << QStringLiteral("编辑框7") << 14;
}

void InformationPageTest::boxesRefuseTypingButCopy()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    Information info;
    info.inner->setCurrentIndex(page);
    QPlainTextEdit *box = info.box(name);
    const QString before = box->toPlainText();
    // An empty box would pass the unchanged-text and clipboard checks without proving anything, so
    // a real text is required first.
    QVERIFY(before.size() > 50);
    QCOMPARE(box->frameShape(), QFrame::NoFrame);
    QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The 0 of the 编辑框8 row takes the other branch, where the whole font must equal the
    // application's, not just its size.
    if (pixelSize)
        QCOMPARE(box->font().pixelSize(), pixelSize);
    else
        QCOMPARE(box->font(), QApplication::font());

    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClicks(box, QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), before);

    // With the clipboard emptied, the text found at the end can only come from this row's Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), before);
}

void InformationPageTest::updateNotesAndHelp()
{
    Information info;
    const QString notes = info.text(QStringLiteral("编辑框5"));
    const QStringList paragraphs = paragraphsOf(notes);
    QCOMPARE(paragraphs.size(), 5);
    // The four leading spaces are part of the match, so the first paragraph passes only because
    // paragraphsOf trims the end of the text and never its start.
    for (int i = 0; i < 5; ++i)
        QVERIFY2(paragraphs.at(i).startsWith(QStringLiteral("    （%1）").arg(i + 1)), qPrintable(paragraphs.at(i)));

    const QString help = info.text(QStringLiteral("编辑框4"));
    const QStringList points = paragraphsOf(help);
    QCOMPARE(points.size(), 5); // four numbered points and the closing reminder
    for (int i = 0; i < 4; ++i)
        QVERIFY(points.at(i).startsWith(QStringLiteral("    （%1）").arg(i + 1)));
    QVERIFY(points.at(2).contains(u"【必看】"));
    QVERIFY(points.at(2).contains(u"F10"));
    QVERIFY(points.at(3).contains(u"自动保存备份"));
}

void InformationPageTest::releaseHistoryAndChecksumsAgree()
{
    Information info;
    // Trimming removes line breaks around the whole text, so the first entry starts right at its
    // file line and the last has no extra empty lines to upset the line counts below.
    const QStringList history = info.text(QStringLiteral("编辑框6")).trimmed().split(separator);
    const QStringList checksums = info.text(QStringLiteral("编辑框7")).trimmed().split(separator);
    QCOMPARE(history.size(), 5);
    QCOMPARE(checksums.size(), 5);
    const QRegularExpression when(QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日, \\d{2}:\\d{2}:\\d{2}$"));
    QStringList versions;
    for (int i = 0; i < 5; ++i) {
        const QStringList h = history.at(i).split(u'\n');
        // For i = 0 the newest history entry is paired with the last checksum entry, and for i = 4
        // the oldest with the first.
        const QStringList c = checksums.at(4 - i).split(u'\n'); // the same release, oldest first there
        QCOMPARE(h.size(), 3);
        QCOMPARE(c.size(), 6);
        QVERIFY(h.at(0).startsWith(u"文件："));
        QCOMPARE(c.at(0), h.at(0));
        QVERIFY(QRegularExpression(QStringLiteral("^大小: \\d+ 字节$")).match(h.at(1)).hasMatch());
        // File and size lines must be identical in both boxes. The two times are only checked for
        // their form, not against each other.
        QCOMPARE(c.at(1), h.at(1));
        QVERIFY(h.at(2).startsWith(u"发步时间: "));
        // The label before the time is six characters long, counting the colon and the space, and
        // so is the one in the checksum box.
        QVERIFY(when.match(h.at(2).mid(6)).hasMatch());
        QVERIFY(c.at(2).startsWith(u"修改时间: "));
        QVERIFY(when.match(c.at(2).mid(6)).hasMatch());
        // Only the form of the sums is checked, upper-case hex of the right length; no file is
        // hashed here.
        QVERIFY(QRegularExpression(QStringLiteral("^MD5: [0-9A-F]{32}$")).match(c.at(3)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^SHA1: [0-9A-F]{40}$")).match(c.at(4)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^CRC32: [0-9A-F]{8}$")).match(c.at(5)).hasMatch());
        // If nothing matches, an empty string is appended. Only the first and last versions are
        // compared below, so the three in between are not checked.
        versions.append(QRegularExpression(QStringLiteral("1\\.0\\.0\\.\\d")).match(h.at(0)).captured());
    }
    QCOMPARE(versions.first(), QStringLiteral("1.0.0.8")); // newest first
    QCOMPARE(versions.last(), QStringLiteral("1.0.0.1"));
}

void InformationPageTest::aboutText()
{
    Information info;
    const QStringList about = info.text(QStringLiteral("编辑框8")).split(u'\n');
    QVERIFY(about.at(0).startsWith(u"软件作者："));
    // The label alone is five characters, so something has to follow it; the same holds for the
    // contact line.
    QVERIFY(about.at(0).size() > 5);
    QVERIFY(about.at(1).startsWith(u"联系方式："));
    QVERIFY(about.at(1).size() > 5);
    QCOMPARE(paragraphsOf(info.text(QStringLiteral("编辑框8"))).size(), 3);
}

void InformationPageTest::innerPageSurvivesNavigation()
{
    Information info;
    info.inner->tabBar()->setCurrentIndex(2);
    const QString history = info.text(QStringLiteral("编辑框6"));
    info.clickPictureButton(QStringLiteral("图形按钮1"));
    info.clickPictureButton(QStringLiteral("图形按钮5"));
    QCOMPARE(info.inner->currentIndex(), 2);
    // Visits the other pages and ends on 2 again, so the text is compared after its page was
    // hidden and shown once more.
    for (int i : {0, 1, 3, 4, 2})
        info.inner->setCurrentIndex(i);
    QCOMPARE(info.text(QStringLiteral("编辑框6")), history);
}

QTEST_MAIN(InformationPageTest)
#include "test_information_page.moc"
