// The chapter list on the chapter database: fill, select, update, new, delete, compaction.
#include "message_box_watcher.h"
#include "platform/end_program.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "typing.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "writer/writing_window.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace aurvane;

namespace {
// Drives a real writing window with simulated clicks and keys on a chapter database made for each
// test, then checks both what the widgets show and what a second connection reads from the file. A
// test first has the fixture create the database, then has Writer open the book, build the window
// and load the list; only after that can input be sent. What is typed stays in the boxes until a
// tick, a switch of chapter, a delete or the window's end stores it, so many checks turn on which
// of these did the writing. Fatal errors go to a handler that notes the exit code.
struct StoredChapter {
    QString name;
    QString text;
    bool deleted;
};

// What the database file holds, read through a second connection.
QList<StoredChapter> storedChapters()
{
    RecordDatabase db;
    QList<StoredChapter> result;
    // A failed open gives the same empty list as a file without records. Tests that read through
    // value() then get a blank entry, so their comparison fails or their wait goes on.
    if (!db.open(paths::chapterDatabase()))
        return result;
    // Records marked as deleted are visited too, which is why the flag is kept: a marked record
    // and a removed one can be told apart.
    for (db.goTop(); !db.eof(); db.skip(1))
        result.append({db.readName(), fromDiskText(db.readText()), db.isDeleted()});
    return result;
}

// Includes the names of records marked as deleted, so a match with the remaining chapters proves
// that compaction has really removed the others.
QStringList storedNames()
{
    QStringList names;
    for (const StoredChapter &chapter : storedChapters())
        names.append(chapter.name);
    return names;
}

QStringList itemTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// One writing window on the fixture's database.
struct Writer {
    // Declared before the window, which holds its address: members are destroyed in reverse order,
    // so the book outlives the window.
    ChapterBook book;
    std::unique_ptr<WritingWindow> window;
    // The three widget pointers are set by start() and belong to the window; after finish() they
    // dangle and must not be used.
    QListWidget *list = nullptr;
    QPlainTextEdit *content = nullptr;
    QLineEdit *name = nullptr;

    bool start()
    {
        if (!book.open(paths::chapterDatabase()))
            return false;
        window = std::make_unique<WritingWindow>(&book);
        list = window->findChild<QListWidget *>(QStringLiteral("列表框"));
        content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
        name = window->findChild<QLineEdit *>(QStringLiteral("名称"));
        if (!window->loadChapters())
            return false;
        window->resize(900, 600);
        window->show();
        // Clicks and focus changes need a window that is really on screen, so start() reports
        // success only once it is exposed.
        return QTest::qWaitForWindowExposed(window.get());
    }
    void click(const char *objectName)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(QString::fromUtf8(objectName)), Qt::LeftButton);
    }
    // Gives the text box the focus the way a keyboard user would: the caret goes to the end.
    void focusContent()
    {
        window->activateWindow();
        // A failed QVERIFY here leaves only this helper. The test is marked as failed but carries
        // on in its caller.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // If the text box already had the focus, setting it again would do nothing. Moving it to
        // the list first makes the next line a true focus change with the Tab reason.
        list->setFocus();
        content->setFocus(Qt::TabFocusReason);
        // characterCount() also counts the closing paragraph separator, so the last caret position
        // is one less: 乙的正文 counts as 5 and the caret stands at 4.
        QCOMPARE(content->textCursor().position(), content->document()->characterCount() - 1);
    }
    // The window's last write, then it goes, as at the end of a run.
    void finish()
    {
        // The write must come before the reset, while the boxes still exist to be read.
        window->finishWriting();
        window.reset();
    }
    void clickItem(int row)
    {
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list itself.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// The texts all differ, so a chapter loaded or stored in the wrong place shows up; the first has
// two lines, to check that line breaks survive storage.
const QList<QPair<QString, QString>> kThreeChapters = {
    {QStringLiteral("甲"), QStringLiteral("甲的正文\n第二行")},
    {QStringLiteral("乙"), QStringLiteral("乙的正文")},
    {QStringLiteral("丙"), QStringLiteral("丙的正文")},
};
} // namespace

class ChapterDatabaseTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. The handler collects the exit codes, so a
    // fatal error can be checked after it happens.
    void init() { m_ended.clear(); setEndProgramHandler([this](int code) { m_ended.append(code); }); }
    // Takes the handler away again, because it captures this object.
    void cleanup() { setEndProgramHandler({}); }

    void fillSelectsFirstChapter();
    void selectingLoadsChapter();
    void typingReachesRecordWithinATick();
    void switchKeepsTypingOfTheLastTick();
    void newChapterAddsEmptyRecord();
    void deleteCases_data();
    void deleteCases();
    void deleteWithOneChapterDoesNothing();
    void deleteCancelledChangesNothing();
    void deleteFlushesPendingTyping();
    void leadingSpaces();
    void finishWritesLastTypingAndCompacts();
    void openCompactsLeftoverDeletedRecords();
    void emptyDatabaseIsFatal();
    void idleWindowWritesNothing();

private:
    QList<int> m_ended;
};

void ChapterDatabaseTest::fillSelectsFirstChapter()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    QCOMPARE(itemTexts(writer.list), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(writer.list->currentRow(), 0);
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("甲的正文\n第二行"));
    QCOMPARE(writer.name->text(), QStringLiteral("甲"));
}

void ChapterDatabaseTest::selectingLoadsChapter()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.clickItem(2);
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("丙的正文"));
    QCOMPARE(writer.name->text(), QStringLiteral("丙"));
    writer.list->setFocus();
    // Row 2 is current after the click, so Up goes to row 1: the keyboard has to load a chapter
    // just as the mouse does.
    QTest::keyClick(writer.list, Qt::Key_Up);
    QCOMPARE(writer.name->text(), QStringLiteral("乙"));
    // A selection set by the program raises no selection event and loads nothing by itself.
    {
        const QSignalBlocker blocker(writer.list);
        writer.list->setCurrentRow(0);
    }
    QCOMPARE(writer.name->text(), QStringLiteral("乙"));
}

void ChapterDatabaseTest::typingReachesRecordWithinATick()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.focusContent();
    QTest::keyClicks(writer.content, QStringLiteral("abc"));
    test::typeText(writer.name, QStringLiteral("章"));
    QVERIFY(QTest::qWaitFor([] { return storedChapters().value(0).text == QStringLiteral("甲的正文\n第二行abc"); }, 1000));
    QCOMPARE(storedChapters().value(0).name, QStringLiteral("甲章"));
    QCOMPARE(writer.list->item(0)->text(), QStringLiteral("甲章"));
    QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")).isEmpty(), false);

    // While the window is open the records' log lies beside the file; a pause in the typing moves
    // what was typed into the file itself, so a copy of data.edb alone holds it too.
    const auto fileAloneText = [&dir] {
        const QString copy = dir.file(QStringLiteral("copy.edb"));
        // QFile::copy does not overwrite, so without the removal each later poll would read the
        // first copy again.
        QFile::remove(copy);
        QFile::copy(paths::chapterDatabase(), copy);
        RecordDatabase alone;
        // Reads straight after the open, relying on the first record being current then. A failed
        // open gives an empty text, and the poll simply tries again.
        return alone.open(copy) ? fromDiskText(alone.readText()) : QString();
    };
    QVERIFY(QTest::qWaitFor([&] { return fileAloneText() == QStringLiteral("甲的正文\n第二行abc"); }, 5000));
}

void ChapterDatabaseTest::switchKeepsTypingOfTheLastTick()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.focusContent();
    QTest::keyClicks(writer.content, QStringLiteral("XY"));
    writer.clickItem(1); // at once, before any tick
    QCOMPARE(writer.name->text(), QStringLiteral("乙"));
    // Read without waiting, so the switch itself must have stored XY in the record being left,
    // before the test goes on.
    QCOMPARE(storedChapters().value(0).text, QStringLiteral("甲的正文\n第二行XY"));
}

void ChapterDatabaseTest::newChapterAddsEmptyRecord()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.click("新增章节");
    QCOMPARE(writer.list->count(), 4);
    QCOMPARE(writer.list->currentRow(), 3);
    QCOMPARE(writer.list->item(3)->text(), QString());
    QVERIFY(writer.content->toPlainText().isEmpty());
    QVERIFY(writer.name->text().isEmpty());
    QVERIFY(writer.content->hasFocus());
    QCOMPARE(storedChapters().size(), 4);
    test::typeText(writer.name, QStringLiteral("第四章"));
    // The list takes the new name on a later tick. Once it shows there, the record must hold it as
    // well, since the next check does not wait.
    QVERIFY(QTest::qWaitFor([&] { return writer.list->item(3)->text() == QStringLiteral("第四章"); }, 1000));
    QCOMPARE(storedNames().value(3), QStringLiteral("第四章"));
    QCOMPARE(storedNames().value(0), QStringLiteral("甲")); // the chapter left behind is untouched
}

void ChapterDatabaseTest::deleteCases_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("remaining");
    // The chapter shown after the delete is the one before it, or the new first one if row 0 went:
    // row 2 leads to 乙 in row 1, row 1 to 甲 in row 0, row 0 to 乙, which moves up into row 0.
    QTest::addColumn<QString>("shown");
    QTest::newRow("first of three") << 0 << QStringList{QStringLiteral("乙"), QStringLiteral("丙")} << QStringLiteral("乙");
    QTest::newRow("second of three") << 1 << QStringList{QStringLiteral("甲"), QStringLiteral("丙")} << QStringLiteral("甲");
    QTest::newRow("third of three") << 2 << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << QStringLiteral("乙");
}

void ChapterDatabaseTest::deleteCases()
{
    QFETCH(int, row);
    QFETCH(QStringList, remaining);
    QFETCH(QString, shown);
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.clickItem(row);
    // Must exist before the click, since the box opens and is answered while the click is handled.
    // With no answer queued, the delete is confirmed.
    test::MessageBoxWatcher boxes;
    writer.click("删除选中");
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("确认删除该记录吗？"));
    QCOMPARE(boxes.seen().at(0).caption, QStringLiteral("警告"));
    QCOMPARE(boxes.seen().at(0).buttonCount, 2);
    QCOMPARE(boxes.seen().at(0).icon, int(QMessageBox::Warning));
    QCOMPARE(itemTexts(writer.list), remaining);
    QCOMPARE(writer.name->text(), shown);
    QCOMPARE(writer.list->currentItem()->text(), shown);
    // Marked, not yet removed: the record stays in the file until the window goes.
    QCOMPARE(storedChapters().size(), 3);
    // Marking moves no record, so the list row from before the delete still finds the right one.
    QVERIFY(storedChapters().at(row).deleted);
    writer.finish();
    QCOMPARE(storedNames(), remaining);
    // The next run lists the remaining chapters only.
    Writer again;
    QVERIFY(again.start());
    QCOMPARE(itemTexts(again.list), remaining);
}

void ChapterDatabaseTest::deleteWithOneChapterDoesNothing()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("唯一"), QStringLiteral("正文")}});
    Writer writer;
    QVERIFY(writer.start());
    test::MessageBoxWatcher boxes;
    writer.click("删除选中");
    // Gives a box that opens late the time to appear before its absence is checked.
    QTest::qWait(50);
    QVERIFY(boxes.seen().isEmpty());
    QCOMPARE(writer.list->count(), 1);
}

void ChapterDatabaseTest::deleteCancelledChangesNothing()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.clickItem(1);
    test::MessageBoxWatcher boxes;
    // Makes the watcher decline the next box, where it would otherwise confirm.
    boxes.queueAnswer(false);
    writer.click("删除选中");
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(writer.list->count(), 3);
    QCOMPARE(writer.name->text(), QStringLiteral("乙"));
    for (const StoredChapter &chapter : storedChapters())
        QVERIFY(!chapter.deleted);
}

void ChapterDatabaseTest::deleteFlushesPendingTyping()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    writer.clickItem(1);
    writer.focusContent();
    QTest::keyClicks(writer.content, QStringLiteral("!"));
    writer.window->findChild<QTimer *>(QStringLiteral("时钟1"))->stop(); // only the delete itself may write
    writer.clickItem(2);
    test::MessageBoxWatcher boxes;
    writer.focusContent();
    QTest::keyClicks(writer.content, QStringLiteral("?"));
    writer.click("删除选中");
    QCOMPARE(storedChapters().value(1).text, QStringLiteral("乙的正文!"));
    // This record is marked as deleted by now but can still be read, and it must hold the typing
    // that was pending when the button was clicked.
    QCOMPARE(storedChapters().value(2).text, QStringLiteral("丙的正文?"));
}

void ChapterDatabaseTest::leadingSpaces()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    {
        Writer writer;
        QVERIFY(writer.start());
        // Two ASCII spaces and an ideographic one lead the name. The record keeps them all, while
        // the list item drops them and keeps the trailing space.
        writer.name->setText(QStringLiteral("  　名字 "));
        writer.content->setPlainText(QStringLiteral(" 　\t正文  "));
        QVERIFY(QTest::qWaitFor([] { return storedChapters().value(0).name == QStringLiteral("  　名字 "); }, 1000));
        QCOMPARE(storedChapters().value(0).text, QStringLiteral("\t正文  ")); // only leading spaces go
        QCOMPARE(writer.list->item(0)->text(), QStringLiteral("名字 "));
        QCOMPARE(writer.content->toPlainText(), QStringLiteral(" 　\t正文  ")); // the box is left alone
        // Leaving the chapter and coming back loads the box from the record, so the leading spaces
        // are now gone there too. The tab stays, as trimming stops at the first character that is
        // not a space.
        writer.clickItem(1);
        writer.clickItem(0);
        QCOMPARE(writer.content->toPlainText(), QStringLiteral("\t正文  "));
    }
    // After a restart the list shows the stored name, spaces included, until the item's next update.
    Writer again;
    QVERIFY(again.start());
    QCOMPARE(again.list->item(0)->text().left(3), QStringLiteral("  　"));
    QVERIFY(QTest::qWaitFor([&] { return again.list->item(0)->text() == QStringLiteral("名字 "); }, 1000));
}

void ChapterDatabaseTest::finishWritesLastTypingAndCompacts()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    test::MessageBoxWatcher boxes;
    writer.click("删除选中"); // deletes 甲, selects 乙
    // With the clock stopped, no tick can store the typing that follows, which leaves it to
    // finish().
    writer.window->findChild<QTimer *>(QStringLiteral("时钟1"))->stop();
    writer.focusContent();
    QTest::keyClicks(writer.content, QStringLiteral("end"));
    writer.finish();
    QCOMPARE(storedNames(), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
    // With 甲 removed from the file, 乙 has moved up to be record 0.
    QCOMPARE(storedChapters().value(0).text, QStringLiteral("乙的正文end"));
}

void ChapterDatabaseTest::openCompactsLeftoverDeletedRecords()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    {
        // The inner braces close this connection before the writer opens the same file.
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()));
        db.goTop();
        db.markDeleted(); // a run that ended without its compaction
    }
    Writer writer;
    QVERIFY(writer.start());
    QCOMPARE(itemTexts(writer.list), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
    // Checks that rows and records line up after the compaction: were 甲 still record 0, row 1
    // could lead to 乙 instead of 丙.
    writer.clickItem(1);
    QCOMPARE(writer.name->text(), QStringLiteral("丙"));
    QVERIFY(m_ended.isEmpty());
}

void ChapterDatabaseTest::emptyDatabaseIsFatal()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({});
    // Set up before start(), because the error box opens during it.
    test::MessageBoxWatcher boxes;
    Writer writer;
    QVERIFY(!writer.start());
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("系统数据库指针跳转错误")});
    QCOMPARE(boxes.seen().at(0).caption, QStringLiteral("错误"));
    QCOMPARE(boxes.seen().at(0).buttonCount, 1);
    // The handler returns instead of ending the process, so start() can still report false and the
    // code 1 can be compared.
    QCOMPARE(m_ended, QList<int>{1});
}

void ChapterDatabaseTest::idleWindowWritesNothing()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(kThreeChapters);
    Writer writer;
    QVERIFY(writer.start());
    QTest::qWait(150); // let the first ticks settle
    // SQLite keeps its write-ahead log beside the database under this suffix. New writes go there
    // first and reach the main file later, so both are compared.
    const QString wal = paths::chapterDatabase() + QStringLiteral("-wal");
    const qint64 walSize = QFileInfo(wal).size();
    const QByteArray main = dir.read(QStringLiteral("小说数据/data.edb"));
    QTest::qWait(350);
    QCOMPARE(QFileInfo(wal).size(), walSize);
    QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")), main);
}

// The test class is declared in this source file, so its generated moc code has to be included
// below.
QTEST_MAIN(ChapterDatabaseTest)
#include "test_chapter_database.moc"
