// The time machine's storage on real files: the companion database and its migrations, damaged and
// read-only files, versions with identical texts stored once, the keeping rule on a hand-set clock,
// chapter identities through compaction and a reused record number, and the recycle bin.
#include "hand_clock.h"
#include "program_dir_fixture.h"
#include "scoped_no_override.h"
#include "platform/record_database.h"
#include "storage/chapter_book.h"
#include "storage/companion_migrations.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/sqlite_statement.h"
#include "storage/time_machine.h"
#include "storage/version_thinning.h"
#include "writer/model/live_count.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace aurvane;
using test::HandClock;

namespace {
qint64 countRows(TimeMachine &machine, const char *sql)
{
    SqliteStatement statement(machine.database().handle(), sql);
    return statement.next() ? statement.integer(0) : -1;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString chineseText(int length, int seed = 0)
{
    static const QString alphabet = QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏，。");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at((i * 7 + seed * 13 + i / 5) % alphabet.size());
    return text;
}

// One run of the program on the fixture's files: the chapter database and the time machine, with the
// identities matched to the records as at start-up.
struct Run {
    ChapterBook book;
    TimeMachine machine;

    bool start()
    {
        if (!book.open(paths::chapterDatabase()) || !machine.open())
            return false;
        reconcileChapterIdentities(book, machine);
        return true;
    }
    // 删除 as the writing window does it: the bin first, then the deleted mark.
    bool deleteRow(int row)
    {
        if (!book.select(row)
            || !machine.recycleBin().add(book.selectedRecordId(), book.selected().name, book.selected().text, row + 1))
            return false;
        return book.removeAndSelect(row, row == 0 ? 0 : row - 1);
    }
    bool takeRow(int row)
    {
        return book.select(row)
               && machine.versions().take(book.selectedRecordId(), book.selected().name, book.selected().text,
                                          VersionReason::LeftChapter);
    }
};
} // namespace

class TimeMachineStorageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshDatabaseHasEverySchemaStep();
    void unusableFileIsSetAsideAndAFreshOneStarted_data();
    void unusableFileIsSetAsideAndAFreshOneStarted();
    void readOnlyFolderLeavesTheTimeMachineOff();
    void versionsStoreIdenticalTextsOnceAndCompressed();
    void changeFiguresCountAsTheChapterCount();
    void thinningRule_data();
    void thinningRule();
    void thinningOnTheDatabaseKeepsTheRuleAndTheNewest();
    void versionsStayOnTheirChaptersThroughCompactionAndRestart();
    void reusedRecordNumberStartsANewChapter();
    void mismatchAfterACrashStartsANewChapter();
    void recycleBinKeepsThirtyDaysAndRestoresWithVersions();
    void recycleBinEdgeOfThirtyDays_data();
    void recycleBinEdgeOfThirtyDays();
    void firstTimeTodayOncePerDay();
};

void TimeMachineStorageTest::freshDatabaseHasEverySchemaStep()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), {}}});
    TimeMachine machine;
    QVERIFY(machine.open());
    QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("小说数据/写作记录.db"))));
    QCOMPARE(machine.database().schemaVersion(), int(companionMigrations().size()));
    QCOMPARE(machine.takeMessage(), QString());
    {
        SqliteStatement mode(machine.database().handle(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.text(0), QStringLiteral("wal"));
    }

    // A second open of the same file runs no step twice and keeps what was stored.
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), QStringLiteral("正文"), VersionReason::LeftChapter));
    machine.database().close();
    TimeMachine again;
    QVERIFY(again.open());
    QCOMPARE(again.takeMessage(), QString());
    QCOMPARE(countRows(again, "SELECT COUNT(*) FROM versions"), 1);
}

void TimeMachineStorageTest::unusableFileIsSetAsideAndAFreshOneStarted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withLog"); // a killed run left its -wal and -shm beside the file
    QTest::newRow("garbage bytes") << QStringLiteral("garbage") << false;
    QTest::newRow("truncated database") << QStringLiteral("truncated") << false;
    QTest::newRow("from a newer program") << QStringLiteral("newer") << false;
    QTest::newRow("read-only file") << QStringLiteral("readonly") << false;
    QTest::newRow("garbage bytes, its log beside it") << QStringLiteral("garbage") << true;
    QTest::newRow("truncated database, its log beside it") << QStringLiteral("truncated") << true;
}

void TimeMachineStorageTest::unusableFileIsSetAsideAndAFreshOneStarted()
{
    QFETCH(QString, kind);
    QFETCH(bool, withLog);
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), {}}});
    const QString path = paths::companionDatabase();
    const QString relative = QStringLiteral("小说数据/写作记录.db");
    QByteArray killedFile, killedLog, killedIndex; // the three files as a kill would have left them
    {
        TimeMachine first;
        QVERIFY(first.open());
        for (int i = 0; i < 40; ++i) {
            first.versions().take(1, QStringLiteral("第一章"), chineseText(2000, i), VersionReason::LeftChapter);
            // Half the versions in the file itself, the rest only in the log.
            if (i == 19)
                sqlite3_exec(first.database().handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        }
        if (kind == u"newer")
            sqlite3_exec(first.database().handle(), "PRAGMA user_version=999", nullptr, nullptr, nullptr);
        if (withLog) {
            killedFile = dir.read(relative);
            killedLog = dir.read(relative + QStringLiteral("-wal"));
            killedIndex = dir.read(relative + QStringLiteral("-shm"));
            QVERIFY(!killedLog.isEmpty() && !killedIndex.isEmpty());
        }
    }
    if (withLog) {
        dir.write(relative, killedFile);
        dir.write(relative + QStringLiteral("-wal"), killedLog);
        dir.write(relative + QStringLiteral("-shm"), killedIndex);
    }
    test::ScopedNoOverride noOverride;
    if (kind == u"garbage") {
        dir.write(QStringLiteral("小说数据/写作记录.db"), QByteArray("这不是数据库").repeated(300));
    } else if (kind == u"truncated") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 3));
    } else if (kind == u"readonly") {
        if (!noOverride.isActive())
            QSKIP(qPrintable(noOverride.skipReason()));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    }
    const QByteArray before = dir.read(QStringLiteral("小说数据/写作记录.db"));

    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open());
    const QString message = machine.takeMessage();
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("已改名为")));
    QCOMPARE(machine.takeMessage(), QString()); // told once

    // The old file is kept byte for byte under a name that says what happened.
    const QString aside = QStringLiteral("写作记录 (已损坏 2026-03-01 09-00-00).db");
    QVERIFY2(filesIn(dir.file(QStringLiteral("小说数据"))).contains(aside),
             qPrintable(filesIn(dir.file(QStringLiteral("小说数据"))).join(u',')));
    QCOMPARE(dir.read(QStringLiteral("小说数据/") + aside), before);
    // The log may hold the last writes: it goes along byte for byte, and so does its index.
    if (withLog) {
        QCOMPARE(dir.read(QStringLiteral("小说数据/") + aside + QStringLiteral("-wal")), killedLog);
        QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("小说数据/") + aside + QStringLiteral("-shm"))));
    }

    // The fresh file works.
    QCOMPARE(machine.database().schemaVersion(), int(companionMigrations().size()));
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), QStringLiteral("新的开始"), VersionReason::LeftChapter));
    QCOMPARE(machine.versions().versions(1).size(), 1);
}

void TimeMachineStorageTest::readOnlyFolderLeavesTheTimeMachineOff()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
    test::ScopedNoOverride noOverride;
    if (!noOverride.isActive())
        QSKIP(qPrintable(noOverride.skipReason()));
    const QString folder = dir.file(QStringLiteral("小说数据"));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    TimeMachine machine;
    QVERIFY(!machine.open());
    const QString message = machine.takeMessage();
    QVERIFY2(message.contains(QDir::toNativeSeparators(paths::companionDatabase())), qPrintable(message));
    // Every operation is a quiet no-op.
    QVERIFY(!machine.versions().take(1, QStringLiteral("第一章"), QStringLiteral("正文"), VersionReason::LeftChapter));
    QVERIFY(machine.versions().versions(1).isEmpty());
    QVERIFY(!machine.recycleBin().add(1, QStringLiteral("第一章"), QStringLiteral("正文"), 1));
    QVERIFY(machine.recycleBin().entries().isEmpty());
    machine.tidy();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TimeMachineStorageTest::versionsStoreIdenticalTextsOnceAndCompressed()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    const QString first = chineseText(3000);
    QString second = first;
    second.insert(100, QStringLiteral("新加的一句话。"));
    second.remove(2000, 40);

    QVERIFY(machine.versions().take(7, QStringLiteral("第一章"), first, VersionReason::LeftChapter));
    hand.now = hand.now.addSecs(60);
    QVERIFY(!machine.versions().take(7, QStringLiteral("第一章"), first, VersionReason::StillChanging));
    QVERIFY(machine.versions().isNewest(7, first));
    QVERIFY(machine.versions().take(7, QStringLiteral("第一章 改"), second, VersionReason::BeforeBigEdit));
    hand.now = hand.now.addSecs(60);
    QVERIFY(machine.versions().take(7, QStringLiteral("第一章"), first, VersionReason::BeforeRestore));
    // Another chapter with the same text shares it too.
    QVERIFY(machine.versions().take(8, QStringLiteral("第二章"), first, VersionReason::Daily));

    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM versions"), 4);
    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM texts"), 2);
    QVERIFY(countRows(machine, "SELECT SUM(LENGTH(data)) FROM texts") < first.toUtf8().size());

    const QList<VersionInfo> versions = machine.versions().versions(7);
    QCOMPARE(versions.size(), 3);
    QCOMPARE(versions[0].reason, VersionReason::BeforeRestore);
    QCOMPARE(versions[1].name, QStringLiteral("第一章 改"));
    QCOMPARE(versions[1].chars, second.size());
    QCOMPARE(versions[1].added, 7);
    QCOMPARE(versions[1].removed, 40);
    QCOMPARE(versions[2].added, first.size());
    QCOMPARE(versions[2].removed, 0);
    QCOMPARE(machine.versions().text(versions[1].id), second);
    QCOMPARE(machine.versions().text(versions[2].id), first);
}

void TimeMachineStorageTest::changeFiguresCountAsTheChapterCount()
{
    // The program's counter: the "+N / −M" of a version count what its 字 figure counts, so an
    // indented new paragraph adds its characters and not its line breaks and spaces.
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock(), [](QStringView text) { return qint64(liveCount(text)); });
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    const QString first = QStringLiteral("第一段写完了。");
    const QString second = first + QStringLiteral("\n\n    第二段 开头，\u3000接着写。");
    const QString third = QStringLiteral("第一段。\n\n    第二段 开头，\u3000接着写。");
    for (const QString &text : {first, second, third}) {
        QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::LeftChapter));
        hand.now = hand.now.addSecs(60);
    }
    const QList<VersionInfo> versions = machine.versions().versions(1);
    QCOMPARE(versions.size(), 3);
    QCOMPARE(versions[1].chars, 7 + 11);
    QCOMPARE(versions[1].added, 11); // 第二段开头，　接着写。: the full-width space counts, as in the count
    QCOMPARE(versions[1].removed, 0);
    QCOMPARE(versions[0].chars, 4 + 11);
    QCOMPARE(versions[0].added, 0);
    QCOMPARE(versions[0].removed, 3); // 写完了
    QCOMPARE(versions[2].added, 7);
}

void TimeMachineStorageTest::thinningRule_data()
{
    QTest::addColumn<QList<int>>("agesInMinutes");
    QTest::addColumn<QList<int>>("dropped"); // indices into agesInMinutes

    constexpr int hour = 60, day = 24 * 60;
    QTest::newRow("all of the last 48 hours stay") << QList<int>{1, 2, 3, 47 * hour, 48 * hour} << QList<int>{};
    // Up to 48 hours nothing is thinned, even within one hour; a minute beyond, the hour keeps its newest.
    QTest::newRow("just inside 48 hours every version stays")
        << QList<int>{47 * hour + 10, 47 * hour + 40, 47 * hour + 59} << QList<int>{};
    QTest::newRow("just past 48 hours the hour keeps its newest")
        << QList<int>{48 * hour + 1, 48 * hour + 30} << QList<int>{1};
    QTest::newRow("older: the newest of each hour stays")
        << QList<int>{49 * hour + 5, 49 * hour + 10, 49 * hour + 50, 50 * hour + 30} << QList<int>{1, 2};
    // On the thirtieth day an hour still keeps its own version; a day further, the day keeps one.
    QTest::newRow("just inside 30 days each hour keeps its newest")
        << QList<int>{29 * day + 2 * hour + 10, 29 * day + 2 * hour + 40, 29 * day + 3 * hour + 10,
                      30 * day - 1}
        << QList<int>{1};
    QTest::newRow("just past 30 days the day keeps its newest")
        << QList<int>{30 * day + 1, 30 * day + hour, 30 * day + 2 * hour} << QList<int>{1, 2};
    QTest::newRow("beyond 30 days: the newest of each day stays")
        << QList<int>{31 * day + 60, 31 * day + 120, 31 * day + 180, 40 * day + 60, 40 * day + 90}
        << QList<int>{1, 2, 4};
    QTest::newRow("the newest version stays however old")
        << QList<int>{400 * day + 30, 400 * day + 31} << QList<int>{1};
}

void TimeMachineStorageTest::thinningRule()
{
    QFETCH(QList<int>, agesInMinutes);
    QFETCH(QList<int>, dropped);
    // Noon: the day buckets of these ages never straddle midnight.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    QList<TakenVersion> versions;
    for (int i = 0; i < agesInMinutes.size(); ++i)
        versions.append({i, now.addSecs(-60LL * agesInMinutes[i]).toMSecsSinceEpoch()});
    QList<qint64> got = versionsToDrop(versions, now);
    std::sort(got.begin(), got.end());
    QList<qint64> expected(dropped.begin(), dropped.end());
    QCOMPARE(got, expected);
}

void TimeMachineStorageTest::thinningOnTheDatabaseKeepsTheRuleAndTheNewest()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    const QDateTime start = hand.now;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    // 40 days of a version every 10 minutes, 8 hours a day.
    int taken = 0;
    for (int dayIndex = 0; dayIndex < 40; ++dayIndex) {
        for (int step = 0; step < 48; ++step) {
            hand.now = start.addDays(dayIndex).addSecs(600LL * step);
            QVERIFY(machine.versions().take(1, QStringLiteral("长篇"), chineseText(200) + QString::number(taken),
                                            VersionReason::StillChanging));
            ++taken;
        }
    }
    const QString newest = machine.versions().text(machine.versions().versions(1).first().id);
    hand.now = hand.now.addSecs(3600);
    const int dropped = machine.versions().thin();
    const QList<VersionInfo> kept = machine.versions().versions(1);
    QCOMPARE(dropped + kept.size(), taken);
    // The last two days whole (2 × 48), 28 more days at 8 per day, 10 days at one each.
    const QDateTime now = hand.now;
    int recent = 0, hourly = 0, daily = 0;
    for (const VersionInfo &version : kept) {
        const qint64 age = version.taken.msecsTo(now);
        if (age <= 48LL * 3600'000)
            ++recent;
        else if (age <= 30LL * 24 * 3600'000)
            ++hourly;
        else
            ++daily;
    }
    QCOMPARE(recent, 2 * 48);
    QVERIFY2(hourly >= 27 * 8 && hourly <= 29 * 8, qPrintable(QString::number(hourly)));
    QVERIFY2(daily >= 9 && daily <= 11, qPrintable(QString::number(daily)));
    QCOMPARE(machine.versions().text(kept.first().id), newest);
    // Dropped texts are gone from the file too.
    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM texts"), kept.size());
    // A second thinning at the same moment drops nothing more.
    QCOMPARE(machine.versions().thin(), 0);
}

void TimeMachineStorageTest::versionsStayOnTheirChaptersThroughCompactionAndRestart()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文")},
                        {QStringLiteral("乙"), QStringLiteral("乙的正文")},
                        {QStringLiteral("丙"), QStringLiteral("丙的正文")}});
    QList<qint64> recnos;
    {
        Run run;
        QVERIFY(run.start());
        for (int row = 0; row < 3; ++row) {
            QVERIFY(run.takeRow(row));
            recnos.append(run.book.selectedRecordId());
        }
        // The first chapter is deleted, then the file compacted at close.
        QVERIFY(run.deleteRow(0));
        QVERIFY(run.book.compact());
    }
    // Next run: the positions moved up, the versions did not move.
    Run run;
    QVERIFY(run.start());
    ChapterBook &book = run.book;
    TimeMachine &machine = run.machine;
    QVERIFY(book.select(0));
    QCOMPARE(book.selected().name, QStringLiteral("乙"));
    QCOMPARE(book.selectedRecordId(), recnos[1]);
    QList<VersionInfo> versions = machine.versions().versions(book.selectedRecordId());
    QCOMPARE(versions.size(), 1);
    QCOMPARE(machine.versions().text(versions[0].id), QStringLiteral("乙的正文"));
    QVERIFY(book.select(1));
    versions = machine.versions().versions(book.selectedRecordId());
    QCOMPARE(versions.size(), 1);
    QCOMPARE(machine.versions().text(versions[0].id), QStringLiteral("丙的正文"));
    // A rename alone keeps the chapter.
    QVERIFY(book.update(QStringLiteral("丙 改名"), QStringLiteral("丙的正文")));
    const qint64 renamed = book.selectedRecordId();
    reconcileChapterIdentities(book, machine);
    QCOMPARE(machine.versions().versions(renamed).size(), 1);
}

void TimeMachineStorageTest::reusedRecordNumberStartsANewChapter()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文")}, {QStringLiteral("末章"), QStringLiteral("旧的末章")}});
    qint64 lastRecno = 0;
    {
        Run run;
        QVERIFY(run.start());
        QVERIFY(run.takeRow(1));
        lastRecno = run.book.selectedRecordId();
        QVERIFY(run.deleteRow(1));
        QVERIFY(run.book.compact());
    }
    Run run;
    QVERIFY(run.start());
    ChapterBook &book = run.book;
    TimeMachine &machine = run.machine;
    book.append();
    QCOMPARE(book.selectedRecordId(), lastRecno); // data.edb hands the number out again
    machine.identities().appended(book.selectedRecordId());
    QVERIFY(machine.versions().versions(lastRecno).isEmpty());
    QVERIFY(machine.versions().take(lastRecno, QStringLiteral("新章"), QStringLiteral("新的正文"), VersionReason::LeftChapter));
    QCOMPARE(machine.versions().versions(lastRecno).size(), 1);
    // The deleted chapter keeps its own version in the bin.
    QCOMPARE(machine.recycleBin().entries().size(), 1);
    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM versions"), 2);
}

void TimeMachineStorageTest::mismatchAfterACrashStartsANewChapter()
{
    // The companion file still maps a record number to a chapter the record no longer holds (the two
    // files disagreed when the program ended): name and text both differ, so the history is not
    // attached to the stranger; a record that only kept its name keeps its chapter.
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文")}, {QStringLiteral("乙"), QStringLiteral("乙的正文")}});
    Run run;
    QVERIFY(run.start());
    ChapterBook &book = run.book;
    QList<qint64> recnos;
    for (int row = 0; row < 2; ++row) {
        QVERIFY(run.takeRow(row));
        recnos.append(book.selectedRecordId());
    }
    QVERIFY(book.select(0));
    QVERIFY(book.update(QStringLiteral("陌生"), QStringLiteral("完全不同的正文")));
    QVERIFY(book.select(1));
    QVERIFY(book.update(QStringLiteral("乙"), QStringLiteral("乙的正文，又写了一些")));
    reconcileChapterIdentities(book, run.machine);
    QVERIFY(run.machine.versions().versions(recnos[0]).isEmpty());
    QCOMPARE(run.machine.versions().versions(recnos[1]).size(), 1);
}

void TimeMachineStorageTest::recycleBinKeepsThirtyDaysAndRestoresWithVersions()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    QVERIFY(machine.versions().take(4, QStringLiteral("旧章"), QStringLiteral("旧章的第一稿"), VersionReason::LeftChapter));
    hand.now = hand.now.addSecs(60);
    QVERIFY(machine.recycleBin().add(4, QStringLiteral("旧章"), QStringLiteral("旧章的定稿"), 3));
    hand.now = hand.now.addDays(10);
    QVERIFY(machine.recycleBin().add(5, QStringLiteral("另一章"), QStringLiteral("另一章的正文"), 4));

    QList<RecycledChapter> entries = machine.recycleBin().entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].name, QStringLiteral("另一章"));
    QCOMPARE(entries[1].name, QStringLiteral("旧章"));
    QCOMPARE(entries[1].position, 3);
    QCOMPARE(entries[1].chars, 5);
    QCOMPARE(machine.recycleBin().text(entries[1].id), QStringLiteral("旧章的定稿"));

    // Restored onto a new record 9: the entry leaves the bin and the chapter's versions come along.
    QVERIFY(machine.recycleBin().restored(entries[1].id, 9));
    QCOMPARE(machine.recycleBin().entries().size(), 1);
    QCOMPARE(machine.versions().versions(9).size(), 1);

    // Thirty days after its deletion the other entry goes, with its chapter's versions and text.
    hand.now = hand.now.addDays(29);
    QCOMPARE(machine.recycleBin().purge(), 0);
    hand.now = hand.now.addDays(2);
    QCOMPARE(machine.recycleBin().purge(), 1);
    QVERIFY(machine.recycleBin().entries().isEmpty());
    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM texts"), 1); // the restored chapter's version
}

void TimeMachineStorageTest::recycleBinEdgeOfThirtyDays_data()
{
    QTest::addColumn<qint64>("ageInSeconds");
    QTest::addColumn<bool>("stays");
    constexpr qint64 thirtyDays = 30LL * 24 * 3600;
    QTest::newRow("a minute before 30 days") << thirtyDays - 60 << true;
    QTest::newRow("a minute after 30 days") << thirtyDays + 60 << false;
}

void TimeMachineStorageTest::recycleBinEdgeOfThirtyDays()
{
    QFETCH(qint64, ageInSeconds);
    QFETCH(bool, stays);
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    QVERIFY(machine.versions().take(4, QStringLiteral("旧章"), QStringLiteral("旧章的第一稿"), VersionReason::LeftChapter));
    QVERIFY(machine.recycleBin().add(4, QStringLiteral("旧章"), QStringLiteral("旧章的定稿"), 3));
    hand.now = hand.now.addSecs(ageInSeconds);
    QCOMPARE(machine.recycleBin().purge(), stays ? 0 : 1);
    QCOMPARE(machine.recycleBin().entries().size(), stays ? 1 : 0);
    // The deleted chapter's versions go with its entry, not before.
    QCOMPARE(countRows(machine, "SELECT COUNT(*) FROM versions"), stays ? 1 : 0);
}

void TimeMachineStorageTest::firstTimeTodayOncePerDay()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    QVERIFY(machine.firstTimeToday(QStringLiteral("daily-versions")));
    QVERIFY(!machine.firstTimeToday(QStringLiteral("daily-versions")));
    QVERIFY(machine.firstTimeToday(QStringLiteral("something-else")));
    hand.now = hand.now.addDays(1);
    QVERIFY(machine.firstTimeToday(QStringLiteral("daily-versions")));
}

QTEST_GUILESS_MAIN(TimeMachineStorageTest)
#include "test_time_machine_storage.moc"
