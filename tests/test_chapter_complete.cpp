// Completing a chapter: the name check, the confirmation group, the chapter file and the directory line.
#include "message_box_watcher.h"
#include "platform/gui/message_box.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "writer/model/chapter_name.h"
#include "writing_host.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace aurvane;
using Verdict = ChapterNameCheck::Verdict;

// Lets the verdict be used as a column of test data. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ChapterNameCheck::Verdict)

namespace {
// 第一章, 第二章 in GBK.
const QByteArray kChapterOne("\xb5\xda\xd2\xbb\xd5\xc2");
// Spelled out as bytes, so the directory file is compared with something that did not pass through
// the program's own encoder.
const QByteArray kChapterTwo("\xb5\xda\xb6\xfe\xd5\xc2");

// Pointers to widgets that belong to the window, valid only as long as the host lives.
struct Group {
    QGroupBox *box;
    QLineEdit *nameBox;
    QPushButton *confirm;
    QPushButton *cancel;
};

// Finds the widgets by object name, also while the group is hidden. A wrong name gives a null
// pointer, which groupLayout checks for.
Group groupOf(test::WritingHost &host)
{
    return {host.findChild<QGroupBox *>(QStringLiteral("分组框1")), host.findChild<QLineEdit *>(QStringLiteral("编辑框2")),
            host.findChild<QPushButton *>(QStringLiteral("超级按钮1")),
            host.findChild<QPushButton *>(QStringLiteral("超级按钮2"))};
}

// F10 in the text box, a name, a click on 确认; returns after the boxes it raised were answered.
void completeChapter(test::WritingHost &host, const QString &name)
{
    QTest::keyClick(host.content, Qt::Key_F10);
    Group group = groupOf(host);
    // A failed check here ends only this helper; the calling test goes on.
    QVERIFY(group.box->isVisible());
    group.nameBox->setText(name);
    // The click does not return while a message box is open, so a caller must create its
    // MessageBoxWatcher beforehand to have the box answered.
    QTest::mouseClick(group.confirm, Qt::LeftButton);
}

QStringList chapterFiles(const test::WritingHost &host)
{
    // Hidden entries and folders are listed too, so that a leftover temporary file or an
    // unexpected folder shows up.
    return QDir(host.dir.file(QStringLiteral("小说文件"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. Each test that touches files builds its own host.
class ChapterCompleteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nameCheck_data();
    void nameCheck();
    void groupLayout();
    void emptyName();
    void unusableNames_data();
    void unusableNames();
    void firstChapter();
    void sameNameAgain_data();
    void sameNameAgain();
    void directoryWithoutFinalLineBreak();
    void chapterFileWriteFails_data();
    void chapterFileWriteFails();
    void directoryWriteFails();
    void cancel();
    void typingGoesOnInTheChapter_data();
    void typingGoesOnInTheChapter();
    void keyboardPath_data();
    void keyboardPath();
};

void ChapterCompleteTest::nameCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Verdict>("verdict");
    // With ".txt" this makes 256 bytes, one more than the 255 that a file name may have. The row
    // with 251 characters lands exactly on 255.
    const QString tooLongAscii(252, u'a');
    QTest::newRow("chinese") << u"第一章 风起"_qs << Verdict::Usable;
    QTest::newRow("leading spaces and dots") << u"  ..序章"_qs << Verdict::Usable;
    QTest::newRow("empty") << QString() << Verdict::Empty;
    // Only a string without any characters is Empty; spaces alone count as a name.
    QTest::newRow("spaces only") << u"   "_qs << Verdict::Usable;
    QTest::newRow("ends in a space") << u"第一章 "_qs << Verdict::Usable;
    QTest::newRow("ends in a dot") << u"第一章."_qs << Verdict::Usable;
    QTest::newRow("ends in an ellipsis") << u"第三章 风起..."_qs << Verdict::Usable;
    QTest::newRow("dots only") << u"..."_qs << Verdict::Usable;
    // One dot and two dots stand for the folder itself and its parent, so they are refused, while
    // three dots are an ordinary name.
    QTest::newRow("dot") << u"."_qs << Verdict::Invalid;
    QTest::newRow("dot dot") << u".."_qs << Verdict::Invalid;
    // Looping over a string literal takes in its closing zero as well. The nine characters
    // therefore give ten rows, the last one with a NUL character in the name.
    for (const QChar bad : u"\\/:*?\"<>|") {
        const QString name = u"第" + QString(bad) + u"章";
        QTest::addRow("contains %s", qPrintable(QString(bad))) << name << Verdict::Invalid;
    }
    QTest::newRow("tab") << u"第\t章"_qs << Verdict::Invalid;
    QTest::newRow("line break") << u"第\n章"_qs << Verdict::Invalid;
    QTest::newRow("DEL") << u"第\x7f章"_qs << Verdict::Invalid;
    // Half of a surrogate pair is not a character and has no valid encoding.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u"章" << Verdict::Invalid;
    // Windows reserves these device names in any case and with any extension, so the part before
    // the first dot decides, without its trailing spaces: "aux .md" is still AUX.
    QTest::newRow("CON") << u"CON"_qs << Verdict::Invalid;
    QTest::newRow("con lower case") << u"con"_qs << Verdict::Invalid;
    QTest::newRow("NUL with extension") << u"Nul.txt"_qs << Verdict::Invalid;
    QTest::newRow("aux space extension") << u"aux .md"_qs << Verdict::Invalid;
    QTest::newRow("device name then a space") << u"PRN "_qs << Verdict::Invalid;
    QTest::newRow("device name then a dot") << u"com3."_qs << Verdict::Invalid;
    QTest::newRow("COM1") << u"COM1"_qs << Verdict::Invalid;
    QTest::newRow("lpt9") << u"lpt9"_qs << Verdict::Invalid;
    // Only a single digit after COM makes a device name, and only the whole name counts, so COM10
    // and CONSOLE pass.
    QTest::newRow("COM10 is no device") << u"COM10"_qs << Verdict::Usable;
    QTest::newRow("CONSOLE is no device") << u"CONSOLE"_qs << Verdict::Usable;
    QTest::newRow("251 bytes plus .txt") << QString(251, u'a') << Verdict::Usable;
    QTest::newRow("252 bytes plus .txt") << tooLongAscii << Verdict::Invalid;
    // The limit counts UTF-8 bytes, three for each of these characters: 83 give 249 plus 4 for
    // ".txt", 253 in all, while 84 give 256. Counted as GBK, with two bytes each, both would fit.
    QTest::newRow("83 chinese characters") << QString(83, u'章') << Verdict::Usable;
    QTest::newRow("84 chinese characters") << QString(84, u'章') << Verdict::Invalid;
}

void ChapterCompleteTest::nameCheck()
{
    QFETCH(QString, name);
    QFETCH(Verdict, verdict);
    const ChapterNameCheck check = checkChapterName(name);
    QCOMPARE(check.verdict, verdict);
    // A message exists exactly when the name cannot be used, so a caller can show it without
    // asking for the reason.
    QCOMPARE(check.message.isEmpty(), verdict == Verdict::Usable);
    if (verdict == Verdict::Empty)
        QCOMPARE(check.message, QStringLiteral("你还没有输入章节名称，无法保存。"));
}

void ChapterCompleteTest::groupLayout()
{
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    Group group = groupOf(host);
    QVERIFY(group.box && group.nameBox && group.confirm && group.cancel);
    QVERIFY(!group.box->isVisible());
    QCOMPARE(group.box->title(), QStringLiteral("请确认章节名称"));
    // The group is placed in window coordinates, while the name box and the buttons below are
    // placed relative to the group.
    QCOMPARE(group.box->geometry(), QRect(324, 120, 288, 128));
    QCOMPARE(group.nameBox->parentWidget(), group.box);
    QCOMPARE(group.nameBox->geometry(), QRect(48, 40, 200, 32));
    QCOMPARE(group.confirm->geometry(), QRect(71, 88, 61, 32));
    QCOMPARE(group.cancel->geometry(), QRect(167, 88, 61, 32));
    QCOMPARE(group.confirm->text(), QStringLiteral("确认"));
    QCOMPARE(group.cancel->text(), QStringLiteral("取消"));

    QTest::keyClick(host.content, Qt::Key_F10);
    QVERIFY(group.box->isVisible() && group.nameBox->isVisible() && group.confirm->isVisible());
    // Over the text box, and the focus stays in it.
    QWidget *top = host.window->childAt(group.box->geometry().topLeft() + QPoint(10, 30));
    // childAt gives the uppermost visible child at that point. The point lies 10 to the right of
    // and 30 below the group's corner, clear of the name box at (48, 40), so the answer is the
    // group itself only if it lies above the text box.
    QCOMPARE(top, group.box);
    QVERIFY(host.content->hasFocus());
    // Enter in the text box is still an ordinary Enter, not a press of 确认.
    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_Return);
    // A box that must not appear cannot be waited for, so the test gives it a short time to turn
    // up.
    QTest::qWait(20);
    QVERIFY(watcher.seen().isEmpty());
    QVERIFY(group.box->isVisible());
}

void ChapterCompleteTest::emptyName()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QString());
    QVERIFY(watcher.waitForBoxes(1));
    const auto &box = watcher.seen().first();
    QCOMPARE(box.text, QStringLiteral("你还没有输入章节名称，无法保存。"));
    QCOMPARE(box.caption, QStringLiteral("请输入名称"));
    QCOMPARE(box.icon, int(QMessageBox::NoIcon));
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(groupOf(host).box->isVisible());
    // The name is refused before anything is written: there is no chapter file and the directory
    // file is not even created. The group stays open for another try.
    QVERIFY(chapterFiles(host).isEmpty());
    QVERIFY(!QFileInfo::exists(paths::chapterDirectory()));
}

void ChapterCompleteTest::unusableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash into a folder") << u"卷一/第一章"_qs;
    // The ASCII question mark at the end is the refused character.
    QTest::newRow("question mark") << u"第一章？?"_qs;
    QTest::newRow("device name") << u"con"_qs;
    QTest::newRow("control character") << u"第一章\t"_qs;
}

void ChapterCompleteTest::unusableNames()
{
    QFETCH(QString, name);
    test::WritingHost host;
    // The folder 卷一 really exists here, so a slash let through by the check would lead to a file
    // inside it, and the check for an empty folder below would fail.
    QDir().mkpath(host.dir.file(QStringLiteral("小说文件/卷一")));
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, name);
    QVERIFY(watcher.waitForBoxes(1));
    // Leaves time for a second box, so that the count of 1 also means that no success message
    // followed the warning.
    QTest::qWait(20);
    QCOMPARE(watcher.seen().size(), 1);
    const auto &box = watcher.seen().first();
    // The expected text comes from checkChapterName, so this tests that its message reaches the
    // box, whatever the wording.
    QCOMPARE(box.text, checkChapterName(name).message);
    QCOMPARE(box.icon, int(QMessageBox::Warning));
    QVERIFY(groupOf(host).box->isVisible());
    // The refused name stays in the box for the author to correct.
    QCOMPARE(groupOf(host).nameBox->text(), name);
    QCOMPARE(chapterFiles(host), QStringList{QStringLiteral("卷一")});
    QVERIFY(QDir(host.dir.file(QStringLiteral("小说文件/卷一"))).isEmpty());
    QVERIFY(!QFileInfo::exists(paths::chapterDirectory()));
}

void ChapterCompleteTest::firstChapter()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("    第一\nab"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QStringLiteral("第一章"));
    QVERIFY(watcher.waitForBoxes(1));
    const auto &box = watcher.seen().first();
    QCOMPARE(box.text, QStringLiteral("章节保存成功"));
    QCOMPARE(box.caption, defaultMessageCaption());
    QCOMPARE(box.icon, int(QMessageBox::NoIcon));
    QVERIFY(!groupOf(host).box->isVisible());
    // Leading spaces kept, CR LF on disk, GBK bytes.
    QCOMPARE(host.dir.read(QStringLiteral("小说文件/第一章.txt")), QByteArray("    \xb5\xda\xd2\xbb\r\nab"));
    // The directory lists the bare chapter name without ".txt", ended by CR LF. The file did not
    // exist before and is created with the first chapter.
    QCOMPARE(host.dir.read(QStringLiteral("目录/章节目录.zj")), kChapterOne + "\r\n");
    QCOMPARE(chapterFiles(host), QStringList{QStringLiteral("第一章.txt")}); // no temporary file left
}

void ChapterCompleteTest::sameNameAgain_data()
{
    QTest::addColumn<QString>("answer"); // to "「测试缩进」已存在，覆盖吗？"; empty: no question expected
    QTest::addColumn<bool>("otherText"); // the second chapter's text differs from the file's
    QTest::addColumn<bool>("replaced");
    QTest::newRow("是 replaces the file") << QStringLiteral("是") << true << true;
    QTest::newRow("否 writes nothing") << QStringLiteral("否") << true << false;
    QTest::newRow("Enter picks 否") << QStringLiteral("Enter") << true << false;
    QTest::newRow("the same text again: no question") << QString() << false << true;
}

void ChapterCompleteTest::sameNameAgain()
{
    QFETCH(QString, answer);
    QFETCH(bool, otherText);
    QFETCH(bool, replaced);
    // Longer than the second text on purpose: if replacing the file only wrote over its beginning,
    // the rest of this text would remain and the comparison below would fail.
    const QString first = QStringLiteral("    甲章的正文，比较长");
    const QString second = otherText ? QStringLiteral("    乙章") : first;
    test::WritingHost host(true, {{QStringLiteral("甲"), first}, {QStringLiteral("乙"), second}});
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QStringLiteral("测试缩进"));
    QVERIFY(watcher.waitForBoxes(1));
    const QByteArray directory = host.dir.read(QStringLiteral("目录/章节目录.zj"));
    QCOMPARE(directory, encodeGb18030(u"测试缩进") + "\r\n");

    // The next chapter, F10: the name box still holds the last name.
    host.list->setCurrentRow(1);
    QCOMPARE(host.content->toPlainText(), second);
    // Choosing a row in the list can leave the focus there, and F10 is to be pressed in the text.
    host.content->setFocus();
    QTest::keyClick(host.content, Qt::Key_F10);
    QCOMPARE(groupOf(host).nameBox->text(), QStringLiteral("测试缩进"));
    // Forgets the success message of the first chapter, so the counts below start from zero.
    watcher.clear();
    watcher.answerWithKeys(answer == u"Enter");
    // The answer is queued before the click because the click waits for the box. For Enter the
    // queued value is true as well, but the key presses the default button 否, which is why that
    // row expects no replacement.
    watcher.queueAnswer(answer != u"否");
    QTest::mouseClick(groupOf(host).confirm, Qt::LeftButton);
    QVERIFY(watcher.waitForBoxes(1));
    if (answer.isEmpty()) {
        QCOMPARE(watcher.texts(), QStringList{u"章节保存成功"_qs});
    } else {
        const auto &question = watcher.seen().first();
        QCOMPARE(question.text, QStringLiteral("「测试缩进」已存在，覆盖吗？"));
        QCOMPARE(question.defaultButton, QStringLiteral("否"));
        QCOMPARE(question.buttonCount, 2);
        if (replaced) {
            QVERIFY(watcher.waitForBoxes(2));
            QCOMPARE(watcher.seen().at(1).text, QStringLiteral("章节保存成功"));
        }
    }
    QTest::qWait(20);
    // The same text gives one box, the success message; 否 and Enter give one, the question; 是
    // gives both, so 2.
    QCOMPARE(watcher.seen().size(), answer.isEmpty() || !replaced ? 1 : 2);
    // After a refusal the file still holds the first chapter's text.
    QCOMPARE(host.dir.read(QStringLiteral("小说文件/测试缩进.txt")), toDiskText(replaced ? second : first));
    // One line per chapter name, whatever the answer.
    QCOMPARE(host.dir.read(QStringLiteral("目录/章节目录.zj")), directory);
    // Only a save closes the group. After 否 it stays open, so the author can choose another name.
    QCOMPARE(groupOf(host).box->isVisible(), !replaced);
}

void ChapterCompleteTest::directoryWithoutFinalLineBreak()
{
    test::WritingHost host;
    // The last line lacks its CR LF and an earlier one holds bytes that are not GBK: kept as they are.
    const QByteArray before = QByteArray("\xff\xfe\r\n") + kChapterOne;
    host.dir.write(QStringLiteral("目录/章节目录.zj"), before);
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QStringLiteral("第二章"));
    QVERIFY(watcher.waitForBoxes(1));
    // The new name goes directly behind the old bytes, so 第一章 and 第二章 end up on one line. Only
    // bytes at the end are added; no earlier line is completed or rewritten.
    QCOMPARE(host.dir.read(QStringLiteral("目录/章节目录.zj")), before + kChapterTwo + "\r\n");
}

void ChapterCompleteTest::chapterFileWriteFails_data()
{
    QTest::addColumn<bool>("folderMissing");
    QTest::newRow("小说文件 missing") << true;
    QTest::newRow("a folder in the way") << false;
}

void ChapterCompleteTest::chapterFileWriteFails()
{
    QFETCH(bool, folderMissing);
    test::WritingHost host;
    const QString chapterPath = paths::chapterFile(QStringLiteral("第一章"));
    // Two ways to make the write fail: the folder for the chapters is gone, or a folder already
    // has the very name that the chapter file needs.
    if (folderMissing)
        QVERIFY(QDir(paths::chapterFolder()).removeRecursively());
    else
        QVERIFY(QDir().mkpath(chapterPath));
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QStringLiteral("第一章"));
    QVERIFY(watcher.waitForBoxes(1));
    QTest::qWait(20);
    QCOMPARE(watcher.seen().size(), 1);
    const auto &box = watcher.seen().first();
    // The warning must name the full path, in the separators of the platform, so that the author
    // can see which file failed.
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(chapterPath)), qPrintable(box.text));
    QVERIFY(!box.text.contains(u"成功"));
    QCOMPARE(box.icon, int(QMessageBox::Warning));
    QVERIFY(groupOf(host).box->isVisible());
    // The directory line comes only after the chapter file has been written, so a failed chapter
    // leaves no entry pointing to nothing.
    QVERIFY(!QFileInfo::exists(paths::chapterDirectory()));
}

void ChapterCompleteTest::directoryWriteFails()
{
    test::WritingHost host;
    // Only the folder of the directory file is taken away, so the first step succeeds and the
    // second fails.
    QVERIFY(QDir(host.dir.file(QStringLiteral("目录"))).removeRecursively());
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    test::MessageBoxWatcher watcher;
    completeChapter(host, QStringLiteral("第一章"));
    // The order shows the steps: first the success message for the chapter, then the warning about
    // the directory. The chapter file stays on disk although its line could not be added.
    QVERIFY(watcher.waitForBoxes(2));
    QCOMPARE(watcher.seen().first().text, QStringLiteral("章节保存成功"));
    QVERIFY2(watcher.seen().at(1).text.contains(QDir::toNativeSeparators(paths::chapterDirectory())),
             qPrintable(watcher.seen().at(1).text));
    QCOMPARE(host.dir.read(QStringLiteral("小说文件/第一章.txt")), encodeGb18030(u"正文"));
}

void ChapterCompleteTest::cancel()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyClick(host.content, Qt::Key_F10);
    Group group = groupOf(host);
    group.nameBox->setText(QStringLiteral("第一章"));
    QTest::mouseClick(group.cancel, Qt::LeftButton);
    QVERIFY(!group.box->isVisible());
    QVERIFY(chapterFiles(host).isEmpty());
    QVERIFY(!QFileInfo::exists(paths::chapterDirectory()));
    QTest::keyClick(host.content, Qt::Key_F10);
    // Cancelling hides the group without clearing the typed name, which is there again at the next
    // F10.
    QCOMPARE(group.nameBox->text(), QStringLiteral("第一章"));
}


void ChapterCompleteTest::typingGoesOnInTheChapter_data()
{
    // Holds the object name of the button to click, so both ways of closing the group go through
    // the same steps.
    QTest::addColumn<QString>("button");
    QTest::newRow("confirm") << QStringLiteral("超级按钮1");
    QTest::newRow("cancel") << QStringLiteral("超级按钮2");
}

void ChapterCompleteTest::typingGoesOnInTheChapter()
{
    QFETCH(QString, button);
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    host.content->moveCursor(QTextCursor::End);
    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_F10);
    Group group = groupOf(host);
    // F10 leaves the focus in the text, so a real click is needed to move it into the name box.
    // Otherwise the test could not show that the focus comes back.
    QTest::mouseClick(group.nameBox, Qt::LeftButton);
    QVERIFY(group.nameBox->hasFocus());
    // A usable name, so that 确认 really saves and closes the group instead of raising a warning.
    QTest::keyClicks(group.nameBox, QStringLiteral("ch"));
    QTest::mouseClick(host.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!group.box->isVisible());
    host.window->activateWindow(); // a closed message box hands the activation back
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    QVERIFY(host.content->hasFocus());
    // The key goes to whichever widget has the focus, as it would for an author, so the x reaches
    // the chapter only if the focus truly returned.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(host.content->toPlainText(), QStringLiteral("正文x"));
}

void ChapterCompleteTest::keyboardPath_data()
{
    // The key is kept as an int in the table and turned back into a Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Enter confirms") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc closes") << int(Qt::Key_Escape) << false;
}

void ChapterCompleteTest::keyboardPath()
{
    QFETCH(int, key);
    QFETCH(bool, saved);
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("正文"));
    QVERIFY(host.showAndFocus(host.content));
    Group group = groupOf(host);
    // An old name in the box shows whether the second F10 selects it. Without the selection, the
    // typing below would give 上一章ch3.
    group.nameBox->setText(QStringLiteral("上一章"));
    test::MessageBoxWatcher watcher;

    // F10 shows the group and the author may go on typing; the group tells the way into the name box.
    QTest::keyClick(host.content, Qt::Key_F10);
    QVERIFY(group.box->isVisible());
    QVERIFY(host.content->hasFocus());
    auto *hint = group.box->findChild<QLabel *>(QStringLiteral("章名提示"));
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("再按 F10 输入章名"));
    QVERIFY(hint->geometry().bottom() < group.nameBox->geometry().top()
            && hint->geometry().right() < group.box->width()); // clear of the name box, inside the group
    QTest::keyClicks(host.content, QStringLiteral("x"));

    // F10 again: the name, selected, is typed over.
    QTest::keyClick(host.content, Qt::Key_F10);
    QVERIFY(group.nameBox->hasFocus());
    QCOMPARE(group.nameBox->selectedText(), QStringLiteral("上一章"));
    QTest::keyClicks(group.nameBox, QStringLiteral("ch3"));
    QCOMPARE(group.nameBox->text(), QStringLiteral("ch3"));
    // Once more while typing the name: it stays there.
    QTest::keyClick(group.nameBox, Qt::Key_F10);
    // A third F10 does not send the focus back to the text, so pressing it once too often costs
    // nothing.
    QVERIFY(group.nameBox->hasFocus());

    QTest::keyClick(group.nameBox, Qt::Key(key));
    if (saved)
        QVERIFY(watcher.waitForBoxes(1));
    QTest::qWait(20);
    // Esc raises no message at all, and as checked below it leaves no file for ch3.
    QCOMPARE(watcher.texts(), saved ? QStringList{u"章节保存成功"_qs} : QStringList());
    QVERIFY(!group.box->isVisible());
    QCOMPARE(QFileInfo::exists(paths::chapterFile(QStringLiteral("ch3"))), saved);
    QCOMPARE(host.hideSpy->count(), 0); // Esc closed the group, not the window
    host.window->activateWindow(); // a closed message box hands the activation back
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    QTRY_VERIFY(host.content->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
    // The x was typed before the name and the y after the group closed. Nothing of ch3 and no line
    // break from Enter got into the chapter.
    QCOMPARE(host.content->toPlainText(), QStringLiteral("正文xy"));
}

QTEST_MAIN(ChapterCompleteTest)
#include "test_chapter_complete.moc"
