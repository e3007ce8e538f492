// The one reader of the whole novel, and the read-only command line over it.
#include "command_run.h"
#include "program_dir_fixture.h"
#include "program_process.h"

#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"

#include <QtTest>

using namespace aurvane;

// Checks the reader that returns a novel's live chapters in order, and the `list` command that
// prints them. Each test builds its own program directory, then either calls the reader directly
// or runs the command as a user would. The direct tests change the records through a separate
// RecordDatabase connection and read again, so what comes back has passed through the file.
// Failures are covered on both routes: the reader reports them in its Result, the command by exit
// code and error output.
class NovelReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaptersInListOrder();
    void chapterOnScreenAsShown();
    void seesWritesOfTheRunningProgram();
    void unreadableDatabases_data();
    void unreadableDatabases();
    void listCommand();
    void listCommandFailsCleanly();
};

namespace {

// A failed read prints its message and comes back as an empty list, so to the caller it looks like
// a novel without chapters.
QList<NovelChapter> readAll(NovelReader &reader)
{
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        qWarning("%s", qPrintable(chapters.message()));
    return chapters ? chapters.value() : QList<NovelChapter>();
}

} // namespace

void NovelReaderTest::chaptersInListOrder()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章 桃园"), QStringLiteral("宴桃园豪杰三结义\r\n斩黄巾英雄首立功")},
                        {QStringLiteral("删掉的"), QStringLiteral("不该出现")},
                        {QString(), QString()},
                        {QStringLiteral("第三章 😀"), QStringLiteral("𠀀字\r\n\r\n末段")}});
    {
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()));
        db.goTop();
        // One step from the top lands on the second record, and markDeleted() acts on the record
        // the connection stands on.
        db.skip(1);
        db.markDeleted(); // a chapter the writing window deleted and has not compacted yet
    }
    NovelReader reader(paths::chapterDatabase());
    const QList<NovelChapter> chapters = readAll(reader);
    QCOMPARE(chapters.size(), 3);
    QCOMPARE(chapters[0].position, 1);
    QCOMPARE(chapters[0].name, QStringLiteral("第一章 桃园"));
    QCOMPARE(chapters[0].text, QStringLiteral("宴桃园豪杰三结义\n斩黄巾英雄首立功"));
    // Positions count live chapters only: with the second of four records deleted, the blank third
    // record is position 2 and the fourth is position 3. A blank chapter still takes a place.
    QCOMPARE(chapters[1].position, 2);
    QCOMPARE(chapters[1].name, QString());
    QCOMPARE(chapters[2].position, 3);
    QCOMPARE(chapters[2].name, QStringLiteral("第三章 😀"));
    QCOMPARE(chapters[2].text, QStringLiteral("𠀀字\n\n末段"));
    QVERIFY(chapters[0].recno < chapters[1].recno && chapters[1].recno < chapters[2].recno);
}

void NovelReaderTest::chapterOnScreenAsShown()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("一"), QStringLiteral("旧的一")}, {QStringLiteral("二"), QStringLiteral("旧的二")}});
    NovelReader reader(paths::chapterDatabase());
    const qint64 second = readAll(reader).at(1).recno;
    // The chapter on screen is matched by record number, so only the second chapter takes the
    // callback's name and text.
    reader.setOnScreen([second] { return ChapterOnScreen{second, QStringLiteral("二改"), QStringLiteral("屏幕上的")}; });
    const QList<NovelChapter> chapters = readAll(reader);
    QCOMPARE(chapters.at(0).text, QStringLiteral("旧的一"));
    QCOMPARE(chapters.at(1).name, QStringLiteral("二改"));
    QCOMPARE(chapters.at(1).text, QStringLiteral("屏幕上的"));
    // No chapter on screen: the records as stored.
    reader.setOnScreen([] { return ChapterOnScreen{}; });
    // The old text is back, which shows the on-screen text only replaced the result and was not
    // written to the database.
    QCOMPARE(readAll(reader).at(1).text, QStringLiteral("旧的二"));
}

void NovelReaderTest::seesWritesOfTheRunningProgram()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("一"), QStringLiteral("甲")}, {QStringLiteral("二"), QStringLiteral("乙")}});
    RecordDatabase program; // the writing window's connection, open the whole time
    QVERIFY(program.open(paths::chapterDatabase()));
    NovelReader reader(paths::chapterDatabase());
    // Reading once before the writes matters: the same reader must pick up later changes and not
    // repeat its first result.
    QCOMPARE(readAll(reader).at(1).text, QStringLiteral("乙"));

    program.goTop();
    program.skip(1);
    // The text goes first and the name second.
    QVERIFY(program.writeFields(toDiskText(u"乙改\n新段"), QStringLiteral("二改")));
    program.appendBlank();
    QList<NovelChapter> chapters = readAll(reader);
    QCOMPARE(chapters.size(), 3);
    QCOMPARE(chapters.at(0).text, QStringLiteral("甲"));
    QCOMPARE(chapters.at(1).name, QStringLiteral("二改"));
    QCOMPARE(chapters.at(1).text, QStringLiteral("乙改\n新段"));
    QCOMPARE(chapters.at(2).text, QString());

    program.goTop();
    program.markDeleted();
    chapters = readAll(reader);
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters.at(0).name, QStringLiteral("二改"));
    // The chapter that was at position 2 moves up to 1 once the first is deleted.
    QCOMPARE(chapters.at(0).position, 1);
}

void NovelReaderTest::unreadableDatabases_data()
{
    // Empty content means that no file is written at all, which gives the "missing" row.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("找不到章节数据库");
    QTest::newRow("not a database") << QByteArray("这不是数据库，只是一段文字。").repeated(100)
                                    << QStringLiteral("不是可用的章节数据库");
}

void NovelReaderTest::unreadableDatabases()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    test::ProgramDirFixture dir;
    // The folders exist in both cases, so only the state of the database file can cause the error.
    dir.createFolders();
    if (!content.isEmpty())
        dir.write(QStringLiteral("小说数据/data.edb"), content);
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    QVERIFY(!chapters);
    QVERIFY2(chapters.message().contains(expected), qPrintable(chapters.message()));
    QVERIFY(chapters.message().contains(QStringLiteral("data.edb")));
    if (!content.isEmpty())
        QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")), content); // left as it was
}

void NovelReaderTest::listCommand()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章 宴桃园"), QStringLiteral("    话说天下大势，分久必合。 合久必分\r\n　　周末七国分争")},
                        {QStringLiteral("名字\t带制表符"), QStringLiteral("abc def")},
                        {QString(), QString()}});
    dir.createFolders();
    // The program copy goes in before the snapshot, otherwise its own files would count as a
    // change.
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    const auto before = test::snapshotTree(dir.path());

    const test::CommandRun run = test::runCommand(dir.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Fields are position, volume, name, state and character count. The tab inside the second name
    // is printed as a space, keeping the columns intact. Plain spaces and line breaks are not
    // counted but full-width ones are: 16 characters on the first line, plus 2 full-width spaces
    // and 6 characters on the second, make 24.
    QCOMPARE(run.lines(),
             QStringList({QStringLiteral("1\t\t第一章 宴桃园\t草稿\t24"), QStringLiteral("2\t\t名字 带制表符\t草稿\t6"),
                          QStringLiteral("3\t\t\t草稿\t0")}));
    QCOMPARE(test::snapshotTree(dir.path()), before); // read-only: not a byte of the program directory changed
}

void NovelReaderTest::listCommandFailsCleanly()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    const test::CommandRun missing = test::runCommand(dir.path(), {QStringLiteral("list")});
    QCOMPARE(missing.exitCode, 2);
    QCOMPARE(missing.out, QString());
    QVERIFY2(missing.err.contains(QStringLiteral("找不到章节数据库")), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("小说数据/data.edb")))); // never created

    // With a database now in place, the exit code 2 below comes from the unknown option and not
    // from a missing file.
    dir.createDatabase({{QStringLiteral("一"), QString()}});
    const test::CommandRun wrongOption = test::runCommand(dir.path(), {QStringLiteral("list"), QStringLiteral("--nonsense")});
    QCOMPARE(wrongOption.exitCode, 2);
    QVERIFY(wrongOption.err.contains(QStringLiteral("nonsense")));
}

// Runs without a GUI application, so tests added here cannot use widgets.
QTEST_GUILESS_MAIN(NovelReaderTest)
#include "test_novel_reader.moc"
