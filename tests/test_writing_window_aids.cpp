// The writing aids in the real writing window, from start-up to the backup at exit.
#include "message_box_watcher.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "shell/startup_sequence.h"
#include "storage/data_paths.h"
#include "storage/exit_backup.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace aurvane;

namespace {
// The marker for a file that cannot be opened keeps it apart from an empty one, so a check with
// isEmpty() passes only when the file exists and holds nothing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Takes a record number counted from 1: record 1 skips 0 rows from the top, record 2 skips one.
// The database is opened afresh on each call, so callers can poll until a save shows up, and a
// failed open yields a text that matches no expected chapter.
QString storedText(int record)
{
    RecordDatabase db;
    if (!db.open(paths::chapterDatabase()))
        return QStringLiteral("<no database>");
    db.goTop();
    db.skip(record - 1);
    return fromDiskText(db.readText());
}

// The program started on a database with two chapters; the writing window holds the input.
struct Session {
    // Declared before startup so that it is built first and destroyed last; the program directory
    // then outlasts the program running on it.
    test::ProgramDirFixture dir;
    StartupSequence startup;
    // These four stay null until start() has the window. They point to widgets reached through
    // startup and are not owned here.
    WritingWindow *window = nullptr;
    QPlainTextEdit *content = nullptr;
    QLineEdit *name = nullptr;
    QLabel *count = nullptr;

    // The database has to exist before startup.start(). The spy's wait() only notices a signal
    // emitted while it waits, at most 3 seconds here. True also means that the window is active
    // and 内容 has the focus, which the key tests rely on.
    bool start()
    {
        dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头，ＡＢ")}, {QStringLiteral("第二章"), QString()}});
        QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
        startup.start();
        if (!ready.wait(3000))
            return false;
        window = startup.writingWindow();
        content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
        name = window->findChild<QLineEdit *>(QStringLiteral("名称"));
        count = window->findChild<QLabel *>(QStringLiteral("透明标签2"));
        return QTest::qWaitForWindowActive(window) && content->hasFocus();
    }
};
} // namespace

// Every test builds its own Session, so no edits carry over from one to the next. Qt Test pairs
// wideListAndEscape with its _data slot by name.
class WritingWindowAidsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadedChapterIsCountedAndSaved();
    void firstKeyGoesAtTheEnd();
    void chapterFromTypingToBackup();
    void statisticsReachTheRecord();
    void wideListAndEscape_data();
    void wideListAndEscape();
};

void WritingWindowAidsTest::loadedChapterIsCountedAndSaved()
{
    Session session;
    QVERIFY(session.start());
    // The full-width comma and letters count one each: 2 + 1 + 2 = 5.
    QCOMPARE(session.count->text(), QStringLiteral("5"));
    QVERIFY(QTest::qWaitFor([] { return fileBytes(paths::autoSaveFile()) == encodeGb18030(u"开头，ＡＢ"); }));
    // Another chapter from the list: count and auto-save follow.
    auto *list = session.window->findChild<QListWidget *>(QStringLiteral("列表框"));
    // Rows count from 0, so this picks 第二章, whose text is empty. The next two checks run without
    // an event loop in between, so text and count must change within this call; only the auto-save
    // file is waited for.
    list->setCurrentRow(1);
    QCOMPARE(session.content->toPlainText(), QString());
    QCOMPARE(session.count->text(), QStringLiteral("0"));
    QVERIFY(QTest::qWaitFor([] { return fileBytes(paths::autoSaveFile()).isEmpty(); }));
}

void WritingWindowAidsTest::firstKeyGoesAtTheEnd()
{
    // Start-up: the window first gets the focus with the caret where loading left it; the focus aid
    // puts it after the last character, so the author writes on, with the end of the chapter in view.
    Session session;
    QVERIFY(session.start());
    QVERIFY(QApplication::focusWidget() == session.content);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    QCOMPARE(session.content->toPlainText(), QStringLiteral("开头，ＡＢx"));

    // Back from the main window ("开始码字"), the caret stays where the author left it.
    session.content->moveCursor(QTextCursor::Start);
    QTest::keyClick(session.content, Qt::Key_Escape);
    QVERIFY(!session.window->isVisible());
    session.window->setVisible(true);
    session.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.window));
    // Had the caret been sent to the end a second time, the result would be 开头，ＡＢxy.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("y"));
    QCOMPARE(session.content->toPlainText(), QStringLiteral("y开头，ＡＢx"));
}

void WritingWindowAidsTest::chapterFromTypingToBackup()
{
    Session session;
    QVERIFY(session.start());
    session.content->moveCursor(QTextCursor::End);
    // Return leaves an empty line and a four-space indent, as the expected text below shows.
    QTest::keyClick(session.content, Qt::Key_Return);
    test::typeText(session.content, QStringLiteral("他说 ok"));
    const QString text = QStringLiteral("开头，ＡＢ\n\n    他说 ok");
    QCOMPARE(session.content->toPlainText(), text);
    // Line breaks and spaces do not count: 5 characters from before, 2 in 他说 and 2 in ok.
    QCOMPARE(session.count->text(), QStringLiteral("9"));

    // Created before the first box can appear. It keeps collecting through the whole test, so the
    // later wait for 2 includes the save message, and the backup message is at index 1.
    test::MessageBoxWatcher boxes;
    QTest::keyClick(session.content, Qt::Key_F10);
    auto *group = session.window->findChild<QGroupBox *>(QStringLiteral("分组框1"));
    QVERIFY(group->isVisible());
    session.window->findChild<QLineEdit *>(QStringLiteral("编辑框2"))->setText(QStringLiteral("第一章"));
    QTest::mouseClick(session.window->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    QVERIFY(boxes.waitForBoxes(1));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("章节保存成功")});
    QVERIFY(!group->isVisible());
    QCOMPARE(session.dir.read(QStringLiteral("小说文件/第一章.txt")), toDiskText(text));
    // Compared with literal bytes, so this check does not depend on the program's own text codec.
    // The single entry ends with CR LF.
    QCOMPARE(session.dir.read(QStringLiteral("目录/章节目录.zj")), QByteArray("\xb5\xda\xd2\xbb\xd5\xc2\r\n"));
    // Waited for before the main window closes, because the dated backup checked below must hold
    // this same text.
    QVERIFY(QTest::qWaitFor([&] { return fileBytes(paths::autoSaveFile()) == toDiskText(text); }));

    // Esc hides the window; closing the main window backs everything up and says so.
    QTest::keyPress(session.content, Qt::Key_Escape);
    QTest::keyRelease(session.content, Qt::Key_Escape);
    QVERIFY(!session.window->isVisible());
    QVERIFY(session.startup.mainWindow()->isEnabled());
    session.startup.mainWindow()->close();
    QVERIFY(boxes.waitForBoxes(2));
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("自动保存文件备份成功"));
    // The start of the file name is not fixed here, so the test requires exactly one file, checks
    // its ending and then uses the name found to read it.
    const QStringList dated = QDir(paths::autoSaveBackupFolder()).entryList(QDir::Files);
    QCOMPARE(dated.size(), 1);
    QVERIFY(dated.first().endsWith(QStringLiteral("【备份】.txt")));
    QCOMPARE(session.dir.read(QStringLiteral("自动保存备份/") + dated.first()), toDiskText(text));
    QCOMPARE(session.dir.read(QStringLiteral("小说文件备份/第一章.txt")), toDiskText(text));
}

void WritingWindowAidsTest::statisticsReachTheRecord()
{
    Session session;
    QVERIFY(session.start());
    test::MessageBoxWatcher boxes;
    QTest::keyClick(session.content, Qt::Key_F12, Qt::ShiftModifier);
    QVERIFY(boxes.waitForBoxes(1));
    // The parts add up to the total: 2 Chinese + 2 English + 1 punctuation mark + 0 digits = 5.
    // The full-width ＡＢ count as English.
    QCOMPARE(boxes.seen().first().text,
             QStringLiteral("共有中文:2个,共有英文:2个,总有标点符号:1个,总有数字:0个,本章字数:5个。"));
    QCOMPARE(boxes.seen().first().caption, QStringLiteral("字数统计详细统计"));
    // The half-width text is the chapter now: the record and the auto-save file get it.
    QCOMPARE(session.content->toPlainText(), QStringLiteral("开头,AB"));
    // The database is read separately from the editor, so this proves that the converted text was
    // stored and not merely displayed.
    QVERIFY(QTest::qWaitFor([] { return storedText(1) == QStringLiteral("开头,AB"); }));
    QVERIFY(QTest::qWaitFor([] { return fileBytes(paths::autoSaveFile()) == encodeGb18030(u"开头,AB"); }));
}

void WritingWindowAidsTest::wideListAndEscape_data()
{
    // The name must match the one given to QFETCH. Each row runs the test once, with a new
    // Session.
    QTest::addColumn<bool>("inNameBox");
    QTest::newRow("Esc in 内容") << false;
    QTest::newRow("Esc in 名称") << true;
}

void WritingWindowAidsTest::wideListAndEscape()
{
    QFETCH(bool, inNameBox);
    Session session;
    QVERIFY(session.start());
    QTest::keyClick(session.content, Qt::Key_F11, Qt::ControlModifier);
    auto *list = session.window->findChild<QListWidget *>(QStringLiteral("列表框"));
    QCOMPARE(list->width(), 170);
    // With the list at x = 0 and 170 wide, it covers 0 to 169 and the editor starts at 171,
    // leaving one pixel column between them.
    QCOMPARE(session.content->x(), list->x() + 171);
    QCOMPARE(session.name->width(), 170);

    // The two pointer types have no common type of their own, so one is cast to QWidget * to make
    // the conditional compile.
    QWidget *box = inNameBox ? static_cast<QWidget *>(session.name) : session.content;
    box->setFocus(Qt::TabFocusReason);
    QTest::keyPress(box, Qt::Key_Escape);
    // In 名称 the press alone hides the window; in 内容 it stays visible until the key is released.
    // Press and release are sent separately to tell these apart.
    QCOMPARE(session.window->isVisible(), !inNameBox);
    QTest::keyRelease(box, Qt::Key_Escape);
    QVERIFY(!session.window->isVisible());
    QVERIFY(session.startup.mainWindow()->isEnabled());
}

// Creates the QApplication the widgets need and runs the test slots. The .moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(WritingWindowAidsTest)
#include "test_writing_window_aids.moc"
