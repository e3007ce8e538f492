// Damaged and odd input files: each gives a clear Chinese message or a documented quiet fallback,
// never a crash, and the damaged file is never changed.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "pages/chapter_viewer_page.h"
#include "pages/music_page.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "scoped_mount.h"
#include "shell/startup_sequence.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using namespace aurvane;

namespace {
// sqlite3_open creates a file that does not exist yet, so a caller can start from nothing, but the
// folder must already be there. A failing statement gives only a warning and the test goes on.
void runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qWarning("%s", error);
    // error stays null when the statement succeeds, and sqlite3_free does nothing with null, so
    // both outcomes share this path.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives the first record's text as raw bytes, not decoded, so a test can tell untouched damaged
// bytes from a re-encoded copy that would look the same on screen.
QByteArray storedText(const QString &path)
{
    return test::firstRecord(path).text;
}
} // namespace

// Qt Test runs each private slot as a test and skips the ones ending in _data, which supply the
// rows for the slot of the same name. A row's name and column types must match what the test
// fetches.
class DamagedInputsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void damagedDatabase_data();
    void damagedDatabase();
    void undecodableTextIsKeptUntilTheAuthorTypes();
    void cutOffCharacterIsShown_data();
    void cutOffCharacterIsShown();
    void damagedListAndChapterFiles_data();
    void damagedListAndChapterFiles();
};

void DamagedInputsTest::damagedDatabase_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason"); // part of the message after the database's path
    // SQLite takes an empty file for a valid database with no tables, so this row fails on the
    // missing table, not on the file format.
    QTest::newRow("zero bytes") << u"zero"_qs << u"没有可用的章节表"_qs;
    QTest::newRow("random bytes") << u"random"_qs << u"已损坏或不是章节数据库"_qs;
    QTest::newRow("a text file") << u"text"_qs << u"已损坏或不是章节数据库"_qs;
    QTest::newRow("SQLite without the records table") << u"other table"_qs << u"没有可用的章节表"_qs;
    // The table is there and has one of the expected columns, so a check for the table's name
    // alone would let this row through.
    QTest::newRow("records table without 学号") << u"missing column"_qs << u"没有可用的章节表"_qs;
    // Only the short form is expected here, which is also the start of the longer reason used for
    // the random and text rows, so either wording passes.
    QTest::newRow("cut off in the middle") << u"truncated"_qs << u"已损坏"_qs;
    QTest::newRow("read-only folder") << u"read-only"_qs << u"只读"_qs;
    QTest::newRow("read-only folder, database used before") << u"read-only used"_qs << u"只读"_qs;
    QTest::newRow("read-only file in a writable folder") << u"read-only file"_qs << u"只读"_qs;
}

void DamagedInputsTest::damagedDatabase()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    test::ProgramDirFixture dir;
    const QString database = paths::chapterDatabase();
    const QString dataFolder = dir.file(QStringLiteral("小说数据"));
    // SQLite makes a missing database file but not its folder, so the runSql rows need this first.
    QDir().mkpath(dataFolder);
    if (damage == u"zero") {
        dir.write(QStringLiteral("小说数据/data.edb"), {});
    } else if (damage == u"random") {
        QByteArray noise;
        // A fixed formula gives the same noise on each run. It begins with 13 and 252, so it
        // cannot be mistaken for an SQLite file, which starts with the letters "SQLite".
        for (int i = 0; i < 8192; ++i)
            noise.append(char((i * 7919 + 13) % 256));
        dir.write(QStringLiteral("小说数据/data.edb"), noise);
    } else if (damage == u"text") {
        dir.write(QStringLiteral("小说数据/data.edb"), toDiskText(u"第一章\n这是一个文本文件，不是数据库。\n"));
    } else if (damage == u"other table") {
        runSql(database, "CREATE TABLE chapters (name TEXT, body BLOB)");
    } else if (damage == u"missing column") {
        runSql(database, "CREATE TABLE records (recno INTEGER PRIMARY KEY, deleted INTEGER, \"姓名\" TEXT)");
    } else if (damage == u"truncated") {
        QList<QPair<QString, QString>> chapters;
        // 40 chapters of 3000 characters make 120,000 characters, enough to spread over many
        // database pages. Half of the file then still has its proper header at the front but lacks
        // pages that the header counts.
        for (int i = 0; i < 40; ++i)
            chapters.append({QStringLiteral("第%1章").arg(i), QString(3000, QChar(u'字'))});
        dir.createDatabase(chapters);
        const QByteArray whole = dir.read(QStringLiteral("小说数据/data.edb"));
        QFile::remove(database);
        dir.write(QStringLiteral("小说数据/data.edb"), whole.left(whole.size() / 2));
    } else {
        dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
        // Only this row is moved to the rollback journal. The "used" and "file" rows keep the
        // journal mode that createDatabase left, so opening without write access is tried in both
        // situations.
        if (damage == u"read-only")
            runSql(database, "PRAGMA journal_mode=DELETE");
    }
    // Taken before the read-only mount and compared after it is gone, so the mount itself cannot
    // count as a difference.
    const auto before = test::snapshotTree(dir.path());

    // Optional, because most rows need no mount and because it must end before the last snapshot.
    // Being declared after dir, it is also destroyed first when a failed check returns early, so
    // the fixture's folder is no longer mounted when it goes.
    std::optional<test::ScopedMount> readOnly;
    if (damage.startsWith(u"read-only")) {
        // With only the file mounted, its folder stays writable and SQLite could still put side
        // files next to it; the final snapshot would show them.
        readOnly.emplace(test::ScopedMount::readOnly(damage == u"read-only file" ? database : dataFolder));
        if (!readOnly->isMounted())
            QSKIP(qPrintable(readOnly->skipReason()));
    }

    test::MessageBoxWatcher boxes;
    StartupSequence startup;
    // Connected before start() so the signal cannot be missed.
    QSignalSpy failed(&startup, &StartupSequence::failed);
    startup.start();
    // wait() counts only signals that arrive while it runs the event loop, so start() has to
    // return before failed is emitted.
    QVERIFY(failed.wait(5000));
    QCOMPARE(boxes.seen().size(), 1);
    const auto &box = boxes.seen().at(0);
    QCOMPARE(box.caption, QStringLiteral("错误"));
    // The path is compared in the form shown to the author, with the platform's own separators.
    QVERIFY2(box.text.startsWith(QStringLiteral("无法打开章节数据库“%1”").arg(QDir::toNativeSeparators(database))),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY(!startup.writingWindow());
    readOnly.reset();
    QVERIFY(test::snapshotTree(dir.path()) == before); // nothing changed, nothing added
}

void DamagedInputsTest::undecodableTextIsKeptUntilTheAuthorTypes()
{
    // 0x81 0x20 and a lone 0xFF are no GB18030 characters; a name with leading spaces makes the
    // list item differ from the record, which must still not cause a write.
    const QByteArray damaged = QByteArrayLiteral("\xd5\xfd\xce\xc4\x81\x20\xff\r\nend\x81");
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("  第一章"), QString()}, {QStringLiteral("第二章"), QString()}});
    {
        // The bytes go in through writeFields because createDatabase takes decoded strings, which
        // cannot hold broken bytes. The block closes this connection before the program opens the
        // same database.
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()));
        // writeFields needs a current record, and this selects the one storedText reads back
        // later.
        db.goTop();
        QVERIFY(db.writeFields(damaged, QStringLiteral("  第一章")));
    }
    // Guards the test's own input: with valid bytes, an unwanted rewrite would give the same bytes
    // and go unnoticed.
    QVERIFY(!isValidGb18030(damaged));
    {
        StartupSequence startup;
        QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
        startup.start();
        QVERIFY(ready.wait(5000));
        WritingWindow *window = startup.writingWindow();
        auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
        QCOMPARE(content->toPlainText(), fromDiskText(damaged));
        QVERIFY(content->toPlainText().contains(QChar::ReplacementCharacter));
        // One for 0x81, whose following 0x20 stays a space, one for 0xFF and one for the 0x81 at
        // the very end. The comparison above uses the decoder itself, so these checks fix the
        // result independently.
        QCOMPARE(content->toPlainText().count(QChar::ReplacementCharacter), 3);
        QVERIFY(content->toPlainText().endsWith(QStringLiteral("\nend\uFFFD")));
        // Lets several ticks pass, so that a write made by a tick would have happened before the
        // stored bytes are compared.
        QVERIFY(test::waitForUpdateTicks(window, 3));
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("列表框"))->item(0)->text(), QStringLiteral("第一章"));
        QCOMPARE(storedText(paths::chapterDatabase()), damaged);

        // Leaving for another chapter and coming back, and closing the program, write nothing either.
        auto *list = window->findChild<QListWidget *>(QStringLiteral("列表框"));
        list->setCurrentRow(1);
        list->setCurrentRow(0);
        QVERIFY(test::waitForUpdateTicks(window, 2));
        QCOMPARE(storedText(paths::chapterDatabase()), damaged);
    }
    // Read after the block has destroyed the window and the start-up object, so a save made on the
    // way out would show.
    QCOMPARE(storedText(paths::chapterDatabase()), damaged);

    // Once the author types, the text as shown is stored.
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(ready.wait(5000));
    auto *content = startup.writingWindow()->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    // The expected text has the typed mark at its very end, after the last replacement character.
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, QStringLiteral("!"));
    // The store follows the key press with a delay, so the record is polled for up to two seconds.
    QVERIFY(QTest::qWaitFor([&] { return storedText(paths::chapterDatabase()) != damaged; }, 2000));
    // Compared as decoded text, since the broken bytes have given way to encoded replacement
    // characters and the raw bytes can no longer match.
    QCOMPARE(fromDiskText(storedText(paths::chapterDatabase())), fromDiskText(damaged) + u'!');
}

void DamagedInputsTest::cutOffCharacterIsShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("lead byte at the end") << QByteArrayLiteral("\xd5\xfd\xce") << u"正\uFFFD"_qs;
    // Only the lead byte 0x81 is replaced. The 0x30 after it is an ordinary "0" and stays, so the
    // broken piece does not swallow readable text.
    QTest::newRow("two of four bytes") << QByteArrayLiteral("ab\x81\x30") << u"ab\uFFFD0"_qs;
    QTest::newRow("three of four bytes") << QByteArrayLiteral("ab\x81\x30\x81") << u"ab\uFFFD0\uFFFD"_qs;
    QTest::newRow("complete four bytes") << QByteArrayLiteral("\x81\x30\x81\x30") << u"\u0080"_qs;
    QTest::newRow("ends in a line break") << QByteArrayLiteral("\xd5\xfd\r\n") << u"正\n"_qs;
}

// A file cut off in the middle of a character shows a replacement character where the piece was,
// rather than losing it silently, and counts as not valid.
void DamagedInputsTest::cutOffCharacterIsShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(fromDiskText(bytes), text);
    // The two sides agree because no row holds a properly encoded U+FFFD, which would be valid and
    // still show the character.
    QCOMPARE(isValidGb18030(bytes), !text.contains(QChar::ReplacementCharacter));
}

void DamagedInputsTest::damagedListAndChapterFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // the file's lines, oldest first
    const QByteArray one = encodeGb18030(u"第一章");
    QTest::newRow("bytes that are no GB18030")
        << one + "\r\n\x81\x20\r\n\xff" << QStringList{u"第一章"_qs, u"\uFFFD "_qs, u"\uFFFD"_qs};
    // Only CR LF together ends a line, so the first three characters stay in one entry with their
    // lone breaks inside.
    QTest::newRow("lone CR and lone LF")
        << encodeGb18030(u"甲\r乙\n丙\r\n丁") << QStringList{u"甲\r乙\n丙"_qs, u"丁"_qs};
    // Four line ends give four entries: two empty, the name, one empty. The last CR LF closes a
    // line and does not open a fifth.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") + one + "\r\n\r\n"
                                 << QStringList{QString(), QString(), u"第一章"_qs, QString()};
    // The length is given because a plain C string would stop at the NUL and add nothing.
    QTest::newRow("NUL byte") << one + QByteArray("\0", 1) + one + "\r\n" << QStringList{u"第一章\0第一章"_qs};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QStringList many;
    QByteArray big;
    // Each line carries its own number, so a lost or misplaced entry shows up in the comparison.
    for (int i = 0; big.size() < 10 * 1024 * 1024; ++i) {
        many.append(QStringLiteral("第%1章").arg(i));
        big += encodeGb18030(many.last()) + "\r\n";
    }
    QTest::newRow("10 MB of lines") << big << many;
    // A chapter of 10 MB: paragraphs of Chinese text, as a very long novel would hold.
    const QString paragraph = QStringLiteral("    春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。").repeated(8);
    QStringList paragraphs;
    QByteArray text;
    // A paragraph takes 418 bytes with its line break, so the loop ends after some 25,000 of them.
    while (text.size() < 10 * 1024 * 1024) {
        paragraphs.append(paragraph);
        text += encodeGb18030(paragraph) + "\r\n";
    }
    QTest::newRow("10 MB of text") << text << paragraphs;
}

// The chapter directory and the song list are listed line by line whatever they hold, and a chapter
// file is shown whatever it holds; none of them is changed by being read.
void DamagedInputsTest::damagedListAndChapterFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    test::ProgramDirFixture dir;
    dir.createFolders();
    dir.write(QStringLiteral("目录/章节目录.zj"), bytes);
    dir.write(QStringLiteral("目录/歌曲目录.gq"), bytes);
    // The files grow at the end while both lists show the latest entry at the top.
    const QStringList newestFirst(lines.rbegin(), lines.rend());
    const auto itemTexts = [](QListWidget *list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    };

    ChapterViewerPage viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.loadChapterList();
    QCoreApplication::processEvents(); // the list is laid out and painted as the author would see it
    auto *chapters = viewer.findChild<QListWidget *>(QStringLiteral("列表框2"));
    QCOMPARE(chapters->count(), newestFirst.size());
    QVERIFY(itemTexts(chapters) == newestFirst);

    MusicPage music;
    music.loadSongList();
    QVERIFY(itemTexts(music.findChild<QListWidget *>(QStringLiteral("列表框1"))) == newestFirst);

    // The same bytes as a chapter file: shown as decoded, line breaks as the box holds them.
    dir.write(QStringLiteral("目录/章节目录.zj"), encodeGb18030(u"第一章\r\n"));
    dir.write(QStringLiteral("小说文件/第一章.txt"), bytes);
    // The directory now names one chapter, 第一章, so row 0 leads to the file just written.
    viewer.loadChapterList();
    chapters->setCurrentRow(0);
    QCoreApplication::processEvents();
    // fromDiskText has already turned CR LF into a line feed. The text box also treats a lone CR
    // as a break and returns it as a line feed, so 甲\r乙\n丙\r\n丁 comes back as four lines.
    QCOMPARE(viewer.findChild<QPlainTextEdit *>(QStringLiteral("内容"))->toPlainText(),
             fromDiskText(bytes).replace(u'\r', u'\n'));
    QCOMPARE(dir.read(QStringLiteral("小说文件/第一章.txt")), bytes);
    QCOMPARE(dir.read(QStringLiteral("目录/歌曲目录.gq")), bytes);
}

// Creates the QApplication that the pages and message boxes need before any test runs.
QTEST_MAIN(DamagedInputsTest)
#include "test_reliability_damaged_inputs.moc"
