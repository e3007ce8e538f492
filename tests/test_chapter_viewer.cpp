// The chapter viewer page: the chapter directory newest first, chapter files read back, names that
// would reach outside 小说文件.
#include "platform/gui/font_fallback.h"
#include "platform/text_codec.h"
#include "main_window_host.h"
#include "shell/main_window.h"
#include "widgets/picture_button.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace aurvane;

namespace {

// The real main window on the chapter viewer page, in a temporary program directory.
struct Viewer : test::MainWindowHost {
    // The three widgets are looked up by object name in the base's window, which exists before
    // these members are initialised. The window owns them, and a name that isn't found leaves a
    // null pointer that the tests would dereference.
    QListWidget *list = window->findChild<QListWidget *>(QStringLiteral("列表框2"));
    QLineEdit *name = window->findChild<QLineEdit *>(QStringLiteral("章节名称"));
    QPlainTextEdit *text = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));

    // Writes one name per line in the order given, each ended by a newline. The page lists them in
    // reverse, so the last name written becomes row 0. Call it before open(), which is when the
    // tests expect the list to be filled.
    void writeDirectory(const QStringList &names) const
    {
        QString lines;
        for (const QString &n : names)
            lines += n + u'\n';
        dir.write(QStringLiteral("目录/章节目录.zj"), toDiskText(lines));
    }
    void writeChapter(const QString &chapter, const QString &body) const
    {
        dir.write(QStringLiteral("小说文件/") + chapter + QStringLiteral(".txt"), toDiskText(body));
    }
    void open() const { clickPictureButton(QStringLiteral("图形按钮2")); }
    QStringList items() const { return test::itemTexts(list); }
    // Selects a row the way the author does: a click on the item.
    void clickRow(int row) const
    {
        // visualItemRect() answers in viewport coordinates, so the click must go to the viewport
        // and not to the list itself. The row has to exist, since item() returns null for a row
        // out of range.
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

// Each test builds its own Viewer, so no directory, chapter file or selection carries over from
// one test to the next.
class ChapterViewerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontFallbacks(); }
    void controls();
    void newestFirstAndShown();
    void duplicateNamesShowTheSameFile();
    void missingFilesShowNothing();
    void unsafeNamesReadNothingOutside_data();
    void unsafeNamesReadNothingOutside();
    void reloadKeepsShownChapter();
    void keyboardSelectionShows();
    void boxesAreReadOnly();
    void inputMethodReachesNeitherBox();
};

void ChapterViewerTest::controls()
{
    Viewer v;
    QCOMPARE(v.list->geometry(), QRect(36, 5, 171, 452));
    QCOMPARE(v.name->geometry(), QRect(226, 5, 316, 34));
    QCOMPARE(v.text->geometry(), QRect(227, 51, 655, 413));
    QCOMPARE(v.list->font().pixelSize(), 16);
    QCOMPARE(v.name->font().pixelSize(), 16);
    QCOMPARE(v.name->font().weight(), QFont::Bold);
    QCOMPARE(v.text->font().family(), QStringLiteral("宋体"));
    auto *load = v.window->findChild<QPushButton *>(QStringLiteral("按钮2"));
    QCOMPARE(load->text(), QStringLiteral("读取"));
    // A widget on a page that isn't showing counts as not visible whatever its own state, so the
    // page is opened before the button is checked.
    v.open();
    QVERIFY(!load->isVisible()); // hidden from the start and never shown
}

void ChapterViewerTest::newestFirstAndShown()
{
    Viewer v;
    v.writeDirectory({QStringLiteral("A"), QStringLiteral("第二章 风起"), QStringLiteral("C")});
    v.writeChapter(QStringLiteral("第二章 风起"), QStringLiteral("　　第一行\n　　第二行"));
    QCOMPARE(v.list->count(), 0); // empty until the navigation reaches the page
    v.open();
    QCOMPARE(v.items(), (QStringList{QStringLiteral("C"), QStringLiteral("第二章 风起"), QStringLiteral("A")}));
    // Filling the list must not select a row by itself, or a chapter would be shown before the
    // author picks one.
    QCOMPARE(v.list->currentRow(), -1);
    QVERIFY(v.name->text().isEmpty());

    v.clickRow(1);
    QCOMPARE(v.name->text(), QStringLiteral("第二章 风起"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("　　第一行\n　　第二行"));
}

void ChapterViewerTest::duplicateNamesShowTheSameFile()
{
    Viewer v;
    v.writeDirectory({QStringLiteral("楔子"), QStringLiteral("楔子")});
    v.writeChapter(QStringLiteral("楔子"), QStringLiteral("开篇"));
    v.open();
    QCOMPARE(v.items(), (QStringList{QStringLiteral("楔子"), QStringLiteral("楔子")}));
    v.clickRow(0);
    QCOMPARE(v.text->toPlainText(), QStringLiteral("开篇"));
    // Emptied by hand so that the second click has to fill the box again. Otherwise the text left
    // by row 0 would satisfy the last check.
    v.text->setPlainText(QString());
    v.clickRow(1);
    QCOMPARE(v.name->text(), QStringLiteral("楔子"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("开篇"));
}

void ChapterViewerTest::missingFilesShowNothing()
{
    Viewer v;
    v.open(); // no directory file at all: an empty list, nothing reported
    QCOMPARE(v.list->count(), 0);

    v.writeDirectory({QStringLiteral("在"), QStringLiteral("已删")});
    v.writeChapter(QStringLiteral("在"), QStringLiteral("正文"));
    v.open();
    // The list is reversed: 在, written first, is row 1 and 已删 is row 0. The existing chapter is
    // shown first, so the empty box after the next click proves that the old text was cleared.
    v.clickRow(1);
    QCOMPARE(v.text->toPlainText(), QStringLiteral("正文"));
    v.clickRow(0);
    QCOMPARE(v.name->text(), QStringLiteral("已删"));
    QVERIFY(v.text->toPlainText().isEmpty());
}

void ChapterViewerTest::unsafeNamesReadNothingOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted"); // a file outside 小说文件 that the name would reach
    // Appended to the chapter folder, the name gives 小说文件/../目录/秘密.txt, which resolves to the
    // planted 目录/秘密.txt.
    QTest::newRow("parent folder") << QStringLiteral("../目录/秘密") << QStringLiteral("目录/秘密.txt");
    QTest::newRow("backslash parent") << QStringLiteral("..\\秘密") << QStringLiteral("秘密.txt");
    // The planted file lies below 小说文件 here, so this row expects a name with a folder in it to
    // read nothing even when it doesn't climb out.
    QTest::newRow("sub folder") << QStringLiteral("子/章") << QStringLiteral("小说文件/子/章.txt");
    // %1 stands for the temporary program directory, which doesn't exist until the test itself
    // builds its Viewer.
    QTest::newRow("absolute") << QStringLiteral("%1/外面") << QStringLiteral("外面.txt");
}

void ChapterViewerTest::unsafeNamesReadNothingOutside()
{
    QFETCH(QString, name);
    QFETCH(QString, planted);
    Viewer v;
    // Only the absolute row holds the placeholder; arg() on a name without one would log a
    // warning.
    if (name.contains(u"%1"))
        name = name.arg(v.dir.path());
    v.dir.write(planted, "planted text");
    // Makes sure the file was really planted, since an empty box would prove nothing if there were
    // no file to read.
    QVERIFY(!v.dir.read(planted).isEmpty());
    v.writeDirectory({name});
    v.open();
    QCOMPARE(v.items(), QStringList{name});
    // Old text in the box tells a click that clears it from a click that does nothing.
    v.text->setPlainText(QStringLiteral("之前"));
    v.clickRow(0);
    QCOMPARE(v.name->text(), name);
    QVERIFY2(v.text->toPlainText().isEmpty(), qPrintable(v.text->toPlainText()));
}

void ChapterViewerTest::reloadKeepsShownChapter()
{
    Viewer v;
    v.writeDirectory({QStringLiteral("一"), QStringLiteral("二")});
    v.writeChapter(QStringLiteral("一"), QStringLiteral("一的正文"));
    v.open();
    // Row 1 is 一, the first name written and the only one with a chapter file.
    v.clickRow(1);
    QCOMPARE(v.text->toPlainText(), QStringLiteral("一的正文"));

    // Leave, save another chapter meanwhile, come back: a fresh list, no selection, boxes unchanged.
    v.clickPictureButton(QStringLiteral("图形按钮1"));
    v.writeDirectory({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    v.open();
    QCOMPARE(v.items(), (QStringList{QStringLiteral("三"), QStringLiteral("二"), QStringLiteral("一")}));
    QCOMPARE(v.list->currentRow(), -1);
    QCOMPARE(v.name->text(), QStringLiteral("一"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("一的正文"));
}

void ChapterViewerTest::keyboardSelectionShows()
{
    Viewer v;
    v.writeDirectory({QStringLiteral("甲"), QStringLiteral("乙")});
    v.writeChapter(QStringLiteral("甲"), QStringLiteral("甲文"));
    v.writeChapter(QStringLiteral("乙"), QStringLiteral("乙文"));
    v.open();
    v.clickRow(0);
    QCOMPARE(v.text->toPlainText(), QStringLiteral("乙文"));
    // The click left row 0 current, so Down moves to row 1, which is 甲, without the mouse.
    QTest::keyClick(v.list, Qt::Key_Down);
    QCOMPARE(v.name->text(), QStringLiteral("甲"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("甲文"));
}

void ChapterViewerTest::boxesAreReadOnly()
{
    Viewer v;
    v.writeDirectory({QStringLiteral("章")});
    v.writeChapter(QStringLiteral("章"), QStringLiteral("原文"));
    v.open();
    v.clickRow(0);
    QTest::keyClicks(v.text, QStringLiteral("xyz"));
    QTest::keyClicks(v.name, QStringLiteral("xyz"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("原文"));
    QCOMPARE(v.name->text(), QStringLiteral("章"));
    QCOMPARE(v.dir.read(QStringLiteral("小说文件/章.txt")), toDiskText(u"原文")); // nothing written back
}

void ChapterViewerTest::inputMethodReachesNeitherBox()
{
    // An input method composes into a box only where it may: neither box takes a composition or a commit.
    Viewer v;
    v.writeDirectory({QStringLiteral("章")});
    v.writeChapter(QStringLiteral("章"), QStringLiteral("原文"));
    v.open();
    v.clickRow(0);
    // Both pointers are cast to QWidget because the braced list needs a single element type.
    for (QWidget *box : {static_cast<QWidget *>(v.name), static_cast<QWidget *>(v.text)}) {
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->hasFocus());
        // The widget writes its answer into the query event, so the value is read back after
        // sendEvent() returns.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(box, &query);
        QVERIFY2(!query.value(Qt::ImEnabled).toBool(), qPrintable(box->objectName()));
        QInputMethodEvent composing(QStringLiteral("ni hao"), {});
        // Sent straight to the box whatever it answered to the query, so the box itself has to
        // ignore both the composition and the commit.
        QApplication::sendEvent(box, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(QStringLiteral("你好"));
        QApplication::sendEvent(box, &committed);
    }
    QCOMPARE(v.name->text(), QStringLiteral("章"));
    QCOMPARE(v.text->toPlainText(), QStringLiteral("原文"));
    // Text being composed is kept in the block's layout and not in the document, so toPlainText()
    // alone would miss a leftover composition.
    QCOMPARE(v.text->document()->firstBlock().layout()->preeditAreaText(), QString());
}

QTEST_MAIN(ChapterViewerTest)
#include "test_chapter_viewer.moc"
