// The daily figures without windows: the counting rule, the writing day, the day model on a controlled
// clock, streaks and speed, the tables on a real SQLite file and the exported CSV bytes.
#include "clock_text.h"
#include "storage/companion_database.h"
#include "storage/companion_migrations.h"
#include "storage/day_figures_csv.h"
#include "storage/day_figures_store.h"
#include "storage/day_figures_tables.h"
#include "writer/model/day_count.h"
#include "storage/day_history.h"
#include "writer/model/day_tracker.h"
#include "storage/writing_day.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using namespace aurvane;

namespace {
using test::at;
using test::date;

DayFigures figures(const char *day, qint64 net, qint64 goal, qint64 typed = 0, qint64 active = 0)
{
    DayFigures f;
    f.day = date(day);
    f.netChars = net;
    f.goal = goal;
    f.typedChars = typed;
    f.activeSeconds = active;
    return f;
}

// A real SQLite file in a temporary folder.
struct Database {
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    Database() { open(); }
    ~Database() { sqlite3_close(db); }
    void open()
    {
        sqlite3_close(db);
        sqlite3_open(dir.filePath(QStringLiteral("写作记录.db")).toUtf8().constData(), &db);
    }
};
} // namespace

class DayFiguresTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsLikeTheLiveCount_data();
    void countsLikeTheLiveCount();
    void dayBeginsAtTheStartHour_data();
    void dayBeginsAtTheStartHour();
    void activeTimeEndsAfterTwoMinutesPause();
    void activeStretchAcrossTheDayStartIsSplit();
    void restartCarriesTheDayOn();
    void dayIsOverAfterSleepOrClockGoingBack();
    void streaksWeekAndSpeed();
    void tablesAreCreatedOnceAndKeepRows();
    void companionDatabaseBringsTheTables();
    void settingsFallBackToDefaults();
    void csvBytes();
};

void DayFiguresTest::countsLikeTheLiveCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<qint64>("punctuation");
    QTest::newRow("empty") << QString() << 0LL << 0LL;
    QTest::newRow("spaces and breaks") << QStringLiteral("  \n \n") << 0LL << 0LL;
    QTest::newRow("chinese with marks") << QStringLiteral("你好，世界。") << 6LL << 2LL;
    QTest::newRow("quotes and title marks") << QStringLiteral("“书”《名》……——") << 10LL << 8LL;
    QTest::newRow("ascii punctuation and symbols") << QStringLiteral("a,b.c!$+") << 8LL << 5LL;
    QTest::newRow("full-width forms") << QStringLiteral("Ａ！１？") << 4LL << 2LL;
    QTest::newRow("full-width space counts, is no mark") << QStringLiteral("\u3000字") << 2LL << 0LL;
    QTest::newRow("emoji") << QStringLiteral("😀") << 2LL << 0LL;
}

void DayFiguresTest::countsLikeTheLiveCount()
{
    QFETCH(QString, text);
    QFETCH(qint64, characters);
    QFETCH(qint64, punctuation);
    const DayCount count = dayCount(text);
    QCOMPARE(count.characters, characters);
    QCOMPARE(count.punctuation, punctuation);
    QCOMPARE(count.value(true), characters);
    QCOMPARE(count.value(false), characters - punctuation);
}

void DayFiguresTest::dayBeginsAtTheStartHour_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("startHour");
    QTest::addColumn<QDate>("day");
    QTest::newRow("evening") << QStringLiteral("2026-03-10T22:00:00") << 4 << date("2026-03-10");
    QTest::newRow("2 a.m. is still the evening's day") << QStringLiteral("2026-03-11T02:00:00") << 4 << date("2026-03-10");
    QTest::newRow("last second before 4") << QStringLiteral("2026-03-11T03:59:59") << 4 << date("2026-03-10");
    QTest::newRow("at 4 the new day") << QStringLiteral("2026-03-11T04:00:00") << 4 << date("2026-03-11");
    QTest::newRow("midnight start") << QStringLiteral("2026-03-11T00:00:00") << 0 << date("2026-03-11");
    QTest::newRow("across a year") << QStringLiteral("2027-01-01T01:30:00") << 4 << date("2026-12-31");
}

void DayFiguresTest::dayBeginsAtTheStartHour()
{
    QFETCH(QString, moment);
    QFETCH(int, startHour);
    QFETCH(QDate, day);
    const qint64 ms = QDateTime::fromString(moment, Qt::ISODate).toMSecsSinceEpoch();
    QCOMPARE(writingDayOf(ms, startHour), day);
    QVERIFY(writingDayStart(day, startHour) <= ms);
    QVERIFY(ms < writingDayStart(day.addDays(1), startHour));
}

void DayFiguresTest::activeTimeEndsAfterTwoMinutesPause()
{
    qint64 now = at("2026-03-10T20:00:00");
    DayTracker tracker([&now] { return now; });
    tracker.begin(date("2026-03-10"), 4, 1000, std::nullopt, 4000);
    tracker.noteActivity();       // starts a stretch
    now += 30 * 1000;
    tracker.noteActivity();       // +30 s
    now += 120 * 1000;
    tracker.noteActivity();       // a pause of exactly two minutes still belongs to the stretch: +120 s
    now += 121 * 1000;
    tracker.noteActivity();       // longer: a new stretch, nothing added
    now += 10 * 1000;
    tracker.noteActivity();       // +10 s
    QCOMPARE(tracker.today().activeSeconds, 160);
}

void DayFiguresTest::activeStretchAcrossTheDayStartIsSplit()
{
    qint64 now = at("2026-03-11T03:59:00");
    DayTracker tracker([&now] { return now; });
    tracker.begin(date("2026-03-10"), 4, 500, std::nullopt, 4000);
    tracker.noteActivity();
    tracker.addTyped(3);
    tracker.setNovelTotal(503);
    now = at("2026-03-11T04:00:30");
    QVERIFY(tracker.dayIsOver());
    // The caller settles the old day's total, then begins the new one on the same total.
    tracker.begin(tracker.dayNow(4), 4, 503, std::nullopt, 4000);
    tracker.noteActivity();
    tracker.addTyped(1);
    tracker.setNovelTotal(504);
    const QList<DayFigures> days = tracker.unwritten();
    QCOMPARE(days.size(), 2);
    QCOMPARE(days[0].day, date("2026-03-10"));
    QCOMPARE(days[0].netChars, 3);
    QCOMPARE(days[0].typedChars, 3);
    QCOMPARE(days[0].activeSeconds, 60);
    QCOMPARE(days[1].day, date("2026-03-11"));
    QCOMPARE(days[1].netChars, 1);
    QCOMPARE(days[1].typedChars, 1);
    QCOMPARE(days[1].activeSeconds, 30);
    tracker.markWritten();
    QVERIFY(tracker.unwritten().isEmpty());
}

void DayFiguresTest::restartCarriesTheDayOn()
{
    qint64 now = at("2026-03-10T21:00:00");
    DayTracker tracker([&now] { return now; });
    DayFigures stored = figures("2026-03-10", 120, 4000, 150, 600);
    stored.pastedChars = 7;
    // The novel holds 1120 characters now; the day began at 1000.
    tracker.begin(date("2026-03-10"), 4, 1120, stored, 4000);
    QCOMPARE(tracker.today(), stored);
    QVERIFY(tracker.unwritten().isEmpty());
    tracker.setNovelTotal(1130);
    tracker.addTyped(10);
    QCOMPARE(tracker.today().netChars, 130);
    QCOMPARE(tracker.today().typedChars, 160);
    QCOMPARE(tracker.today().pastedChars, 7);
    // The counting rule changes: the day's net stays, growth is measured from the new total.
    tracker.rebase(900);
    tracker.setNovelTotal(905);
    QCOMPARE(tracker.today().netChars, 135);
}

void DayFiguresTest::dayIsOverAfterSleepOrClockGoingBack()
{
    qint64 now = at("2026-03-10T23:00:00");
    DayTracker tracker([&now] { return now; });
    tracker.begin(date("2026-03-10"), 4, 0, std::nullopt, 4000);
    now = at("2026-03-11T03:59:59");
    QVERIFY(!tracker.dayIsOver());
    now = at("2026-03-12T09:00:00"); // slept through a whole day
    QVERIFY(tracker.dayIsOver());
    QCOMPARE(tracker.dayNow(4), date("2026-03-12"));
    now = at("2026-03-10T03:00:00"); // the clock was set back
    QVERIFY(tracker.dayIsOver());
}

void DayFiguresTest::streaksWeekAndSpeed()
{
    // 2026-03-09 is a Monday. The 5th is missed (no row), the 8th falls short.
    const QList<DayFigures> days{
        figures("2026-03-02", 4000, 4000), figures("2026-03-03", 5000, 4000), figures("2026-03-04", 4100, 4000),
        figures("2026-03-06", 4000, 4000), figures("2026-03-07", 4000, 4000), figures("2026-03-08", 3999, 4000),
        figures("2026-03-09", 6000, 5000, 3000, 3600), figures("2026-03-10", 2000, 2000, 1000, 1800),
        figures("2026-03-11", 100, 4000, 100, 0),
    };
    const DayHistory history(days, date("2026-03-11"));
    // Today is not met yet: the run that ended yesterday still stands.
    QCOMPARE(history.currentStreak(), 2);
    QCOMPARE(history.bestStreak(), 3);
    QCOMPARE(history.weekTotal(), 6000 + 2000 + 100);
    QCOMPARE(history.speedPerHour(1), std::nullopt); // no active time today
    QCOMPARE(history.speedPerHour(7), (3000 + 1000 + 100) * 3600 / 5400);
    QCOMPARE(history.day(date("2026-03-05")).netChars, 0);

    const DayHistory afterMissedDay(days, date("2026-03-13"));
    QCOMPARE(afterMissedDay.currentStreak(), 0);
    QCOMPARE(afterMissedDay.bestStreak(), 3);
}

void DayFiguresTest::tablesAreCreatedOnceAndKeepRows()
{
    Database database;
    Result<> created = createDayFiguresTables(database.db);
    QVERIFY2(created, qPrintable(created.message()));
    DayFiguresStore store(database.db);
    DayFigures today = figures("2026-03-10", 30, 4000, 30, 12);
    today.pastedChars = 4;
    const Result<> written = store.writeDays({figures("2026-03-09", -5, 3000), today});
    QVERIFY2(written, qPrintable(written.message()));

    // A second start runs the creation again on the same file: the rows stay.
    database.open();
    created = createDayFiguresTables(database.db);
    QVERIFY2(created, qPrintable(created.message()));
    DayFiguresStore reopened(database.db);
    QCOMPARE(reopened.day(date("2026-03-10")), today);
    QCOMPARE(reopened.days().size(), 2);
    QCOMPARE(reopened.days().first().netChars, -5);
    QCOMPARE(reopened.days(date("2026-03-10"), date("2026-03-31")), QList<DayFigures>{today});
    QCOMPARE(reopened.day(date("2026-03-11")), std::nullopt);

    // The table is exactly the one any SQLite tool reads.
    sqlite3_stmt *columns = nullptr;
    sqlite3_prepare_v2(database.db, "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('days')",
                       -1, &columns, nullptr);
    QCOMPARE(sqlite3_step(columns), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(columns, 0))),
             QStringLiteral("day TEXT, net_chars INTEGER, typed_chars INTEGER, pasted_chars INTEGER, "
                            "active_seconds INTEGER, goal INTEGER"));
    sqlite3_finalize(columns);
    // Its days are ISO dates, so that BETWEEN and ORDER BY on the text follow the calendar.
    sqlite3_stmt *keys = nullptr;
    sqlite3_prepare_v2(database.db, "SELECT group_concat(day, ' ') FROM (SELECT day FROM days ORDER BY day)", -1, &keys,
                       nullptr);
    QCOMPARE(sqlite3_step(keys), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(keys, 0))),
             QStringLiteral("2026-03-09 2026-03-10"));
    sqlite3_finalize(keys);
}

void DayFiguresTest::companionDatabaseBringsTheTables()
{
    // The day tables are the second step of the companion database's migrations (a shipped step keeps
    // its place).
    QTemporaryDir dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    QCOMPARE(companion.schemaVersion(), int(companionMigrations().size()));
    QCOMPARE(QByteArray(companionMigrations()[1].sql), QByteArray(kDayFiguresSchema));
    DayFiguresStore store(companion.handle());
    QVERIFY(store.writeDays({figures("2026-03-10", 12, 4000)}).ok());
    QCOMPARE(store.day(date("2026-03-10"))->netChars, 12);

    // The tick's write keeps its statement on the connection; a fresh file in its place (as after a
    // damaged one is set aside) gets the rows from then on, and the old file none of them.
    QVERIFY(DayFiguresStore(&companion).writeDays({figures("2026-03-10", 13, 4000)}).ok());
    DayFigures rewritten = figures("2026-03-10", 14, 4500, 30, 95);
    rewritten.pastedChars = 7;
    QVERIFY(DayFiguresStore(&companion).writeDays({rewritten}).ok());
    QCOMPARE(*DayFiguresStore(&companion).day(date("2026-03-10")), rewritten); // every figure of the day, not just the first
    QVERIFY(companion.open(dir.filePath(QStringLiteral("新的写作记录.db"))));
    QVERIFY(DayFiguresStore(&companion).writeDays({figures("2026-03-11", 20, 4000)}).ok());
    QCOMPARE(DayFiguresStore(&companion).days().size(), 1);
    companion.close();
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    const QList<DayFigures> first = DayFiguresStore(&companion).days();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().netChars, 14);
}

void DayFiguresTest::settingsFallBackToDefaults()
{
    QTemporaryDir dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    sqlite3 *const db = companion.handle();
    DayFiguresStore store(db);
    QCOMPARE(store.settings(), DaySettings{});
    QCOMPARE(store.settings().goal, 4000);
    QCOMPARE(store.settings().dayStartHour, 4);
    QVERIFY(store.settings().countPunctuation);

    const DaySettings chosen{2500, 0, false};
    QVERIFY(store.saveSettings(chosen).ok());
    QCOMPARE(DayFiguresStore(db).settings(), chosen);

    // Values edited by hand out of range fall back, one by one.
    sqlite3_exec(db, "UPDATE settings SET value = 99 WHERE key = 'days/day_start_hour'", nullptr, nullptr,
                 nullptr);
    QCOMPARE(store.settings(), (DaySettings{2500, 4, false}));
}

void DayFiguresTest::csvBytes()
{
    DayFigures first = figures("2026-03-09", -5, 3000, 12, 61);
    first.pastedChars = 40;
    const QList<DayFigures> days{first, figures("2026-03-10", 4321, 4000, 4300, 5400)};
    const QByteArray expected = "\xEF\xBB\xBF"
                                "\xE6\x97\xA5\xE6\x9C\x9F,"                          // 日期
                                "\xE5\x87\x80\xE5\xA2\x9E\xE5\xAD\x97\xE6\x95\xB0,"  // 净增字数
                                "\xE6\x89\x93\xE5\xAD\x97\xE5\xAD\x97\xE6\x95\xB0,"  // 打字字数
                                "\xE7\xB2\x98\xE8\xB4\xB4\xE5\xAD\x97\xE6\x95\xB0,"  // 粘贴字数
                                "\xE6\x9C\x89\xE6\x95\x88\xE7\xA7\x92\xE6\x95\xB0,"  // 有效秒数
                                "\xE7\x9B\xAE\xE6\xA0\x87\r\n"                       // 目标
                                "2026-03-09,-5,12,40,61,3000\r\n"
                                "2026-03-10,4321,4300,0,5400,4000\r\n";
    QCOMPARE(dayFiguresCsv(days), expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("日更记录.csv"));
    const Result<> result = exportDayFiguresCsv(path, days);
    QVERIFY2(result, qPrintable(result.message()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

QTEST_GUILESS_MAIN(DayFiguresTest)
#include "test_day_figures.moc"
