// The time machine: taking a version, opening 历史版本, the size of 写作记录.db after 100 days, and a
// 1,000,000-character chapter's versions stored as deltas.
#include "bench_report.h"
#include "chapter_text.h"
#include "staged_data.h"
#include "timing.h"
#include "writer_harness.h"

#include "platform/gui/font_fallback.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/history_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPlainTextEdit>

#include <sqlite3.h>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Odd counts, so a median falls on one real run instead of between two. Each loop that uses them
// starts at -1, which adds one pass whose time is thrown away.
constexpr int kTakeRuns = 41;
constexpr int kOpenRuns = 11;
constexpr int kRestoreRuns = 21;

// Stores version after version of one growing chapter in the same database and times the take()
// call alone; the typing before it and the check after it stay outside the clock.
void benchVersionTake()
{
    const QString metric = QStringLiteral("version_take_10k_ms");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("ms"), 3, QStringLiteral("staging the database failed"));
    TimeMachine machine;
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("ms"), 3, machine.takeMessage());
    QString text = chapterText(10'000, 3);
    std::vector<double> runs;
    // Pass -1 does the full work but is not recorded, so first-use costs stay out of the median:
    // 42 versions are taken and 41 times kept.
    for (int i = -1; i < kTakeRuns; ++i) {
        // A sentence typed in the middle since the last version: the usual change between two.
        text.insert(5'000, QStringLiteral("又写了一句。"));
        const auto start = Clock::now();
        const bool stored = machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::StillChanging);
        const double took = elapsedNs(start);
        // A call that stored nothing would look like a very quick one, so the whole metric is
        // given up instead of averaging it in.
        if (!stored)
            return reportMissing(metric, QStringLiteral("ms"), 3, QStringLiteral("no version was stored"));
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 2, QStringLiteral("ms"), 3);
}

// Until the version list has painted for the first time.
class FirstPaint : public QObject
{
public:
    // Nothing in the class sets this back to false, so each timed run needs a new object.
    bool painted = false;

protected:
    // An event filter runs before the watched widget gets the event. Handing the event on to the
    // base class leaves it unconsumed, so the widget still paints, and that is done by the time
    // the caller's processEvents() returns.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// Fills one chapter's history with 1000 versions, then builds, shows and deletes the history
// window again and again, timing from the constructor to the first paint of its list.
void benchHistoryOpen()
{
    const QString metric = QStringLiteral("history_open_1000_ms");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("staging the database failed"));
    // The machine's clock reads this variable by reference, so assigning to it moves time on. It
    // is declared before the machine and therefore outlives it.
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    TimeMachine machine([&now] { return now; });
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("ms"), 150, machine.takeMessage());
    QString text = chapterText(10'000, 4);
    for (int i = 0; i < 1000; ++i) {
        now = now.addSecs(300);
        // The step of 37 spreads the inserted letters over the chapter, and the remainder wraps
        // them round: at i = 278 the text has 10,278 characters and the place is 10,286 % 10,278 =
        // 8.
        text.insert((i * 37) % text.size(), QStringLiteral("改"));
        machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::StillChanging);
    }
    // The results of the takes above are not looked at one by one; this count covers them all. A
    // shorter list would give a figure for something else.
    if (machine.versions().versions(1).size() != 1000)
        return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("the versions were not stored"));
    std::vector<double> runs;
    for (int i = -1; i < kOpenRuns; ++i) {
        FirstPaint paint;
        const auto start = Clock::now();
        auto *window = new HistoryWindow(&machine, 1, text);
        // A list widget paints on its viewport, so the filter has to sit there and not on the list
        // itself. It goes on before show(), or the first paint could be missed and the wait below
        // would not end with it.
        window->findChild<QListWidget *>(QStringLiteral("版本列表"))->viewport()->installEventFilter(&paint);
        window->show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The clock is read before the window is deleted, so tearing it down is not counted;
        // events left over from that are run before the next pass starts.
        const double took = elapsedNs(start);
        delete window;
        runUntilIdle();
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 150);
}

// From "恢复此版本" confirmed (the slip becomes a version, the text is replaced, the record written)
// until the text box has painted the restored chapter.
void benchRestore()
{
    const QString metric = QStringLiteral("restore_10k_ms");
    const QString version = chapterText(10'000, 5);
    WriterHarness harness(chapterList(2, version, 3'000));
    if (!harness.isReady())
        return reportMissing(metric, QStringLiteral("ms"), 50, QStringLiteral("the writing window did not open"));
    QPlainTextEdit *content = harness.content();
    std::vector<double> runs;
    for (int i = -1; i < kRestoreRuns; ++i) {
        // The slip: select all, one letter.
        content->selectAll();
        // Inserting replaces the selection, which leaves only "a-1", "a0", "a1" and so on. The
        // comparison after the restore therefore can't pass on text left over from the run before.
        content->insertPlainText(QStringLiteral("a%1").arg(i));
        // This comes before the filter is installed, so that a repaint caused by the slip does not
        // end the timing early.
        settle();
        FirstPaint paint;
        content->viewport()->installEventFilter(&paint);
        const auto start = Clock::now();
        harness.window()->restoreVersion(version);
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double took = elapsedNs(start);
        content->viewport()->removeEventFilter(&paint);
        // Compared after the clock is read, so fetching the whole text is not part of the figure.
        if (content->toPlainText() != version)
            return reportMissing(metric, QStringLiteral("ms"), 50, QStringLiteral("the text box does not show the version"));
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 50);
}

// 100 days of writing: two new chapters of 3,000 characters a day, typed in two hours with a version
// every five minutes and one on leaving; each chapter edited again on three later days (half an
// hour, a sentence rewritten every five minutes); each day's first start thins the versions.
void benchHundredDays()
{
    const QString metric = QStringLiteral("history_100_days_mb");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("MB"), 20, QStringLiteral("staging the database failed"));
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    TimeMachine machine([&now] { return now; });
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("MB"), 20, machine.takeMessage());
    QHash<qint64, QString> texts;
    qint64 versions = 0;
    // What take() returns is added up, so a call that stored nothing does not raise the count.
    const auto take = [&](qint64 chapter, VersionReason reason) {
        versions += machine.versions().take(chapter, QStringLiteral("第%1章").arg(chapter), texts[chapter], reason);
    };
    const auto edit = [&](qint64 chapter, int step) {
        QString &text = texts[chapter];
        // Leaving out the last 40 characters keeps the 20 replaced ones inside the text. For
        // chapter 1 at step 10 and 3,000 characters: (4,310 + 97) % 2,960 = 1,447. The text must
        // be longer than 40 characters, which a finished chapter is.
        const qsizetype at = (step * 431 + chapter * 97) % (text.size() - 40);
        // The 24 generated characters begin with a four-space indent, which mid(4) drops. 20
        // characters replace 20, so a chapter keeps its length however often it is edited.
        text.replace(at, 20, chapterText(24, quint32(chapter * 1000 + step)).mid(4));
    };
    for (int day = 0; day < 100; ++day) {
        const QDateTime morning = QDateTime(QDate(2026, 1, 1).addDays(day), QTime(8, 0));
        // The clock is set anew each morning. The fullest day has 36 edits and 48 typing steps of
        // five minutes, seven hours in all, so it ends at 15:00 and the clock never runs backwards
        // from one day to the next.
        now = morning;
        machine.tidy();
        // Chapters written on days day-1, day-3 and day-7 are edited again today.
        for (const int back : {1, 3, 7}) {
            // Days before the first are skipped. On day 5, going back 1 and 3 days gives chapters
            // 9, 10 and 5, 6, and going back 7 gives nothing.
            for (int k = 1; k <= 2 && day - back >= 0; ++k) {
                const qint64 chapter = (day - back) * 2 + k;
                for (int step = 0; step < 6; ++step) {
                    now = now.addSecs(300);
                    // Adding back * 10 gives the three later days the steps 10-15, 30-35 and
                    // 70-75, so no two edits of a chapter share a seed for the new sentence.
                    edit(chapter, step + back * 10);
                    take(chapter, VersionReason::StillChanging);
                }
                // Neither the text nor the time has changed since the take before; only the reason
                // differs.
                take(chapter, VersionReason::LeftChapter);
            }
        }
        for (int k = 1; k <= 2; ++k) {
            // Numbers run from 1 and 2 on day 0 to 199 and 200 on day 99, which is why the count
            // of kept versions below goes up to 200.
            const qint64 chapter = day * 2 + k;
            const QString full = chapterText(3'000, quint32(chapter));
            for (int step = 1; step <= 24; ++step) {
                now = now.addSecs(300);
                // The chapter grows as a prefix of its final text, 125 characters a step, and is
                // whole at step 24 (24 * 125 = 3,000).
                texts[chapter] = full.left(125 * step);
                take(chapter, VersionReason::StillChanging);
            }
            take(chapter, VersionReason::LeftChapter);
        }
    }
    // One more morning, so that the last day's versions also go through tidy() before the size is
    // read.
    now = now.addDays(1);
    machine.tidy();
    // In WAL mode, committed pages can still be in the log beside the database. The checkpoint
    // moves them into the main file and empties the log, so the file size below counts them.
    sqlite3_exec(machine.database().handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const double bytes = double(QFileInfo(paths::companionDatabase()).size());
    qint64 novel = 0;
    for (const QString &text : std::as_const(texts))
        novel += text.size() * 2;
    note(QStringLiteral("%1: %2 versions taken, %3 kept; the novel is %4 MB")
             .arg(metric)
             .arg(versions)
             .arg([&] {
                 qint64 kept = 0;
                 for (qint64 chapter = 1; chapter <= 200; ++chapter)
                     kept += machine.versions().versions(chapter).size();
                 return kept;
             }())
             .arg(double(novel) / 1e6, 0, 'f', 2));
    reportRow(metric, bytes / 1e6, 2, QStringLiteral("MB"), 20);
}

// 100 versions of a 1,000,000-character chapter, each a few hundred characters apart (a paragraph
// rewritten somewhere between two versions five minutes apart): the size of 写作记录.db, then reading
// back the version at the end of the longest chain of deltas, as "恢复此版本" does.
void benchLongChapterVersions()
{
    const QString sizeMetric = QStringLiteral("history_1m_chapter_100_versions_mb");
    const QString readMetric = QStringLiteral("restore_1m_from_delta_ms");
    // Both metrics rest on the same staged versions, so a failure before the size row is written
    // reports both. After that row only the reading metric can still be missing.
    const auto missing = [&](const QString &why) {
        reportMissing(sizeMetric, QStringLiteral("MB"), 5, why);
        reportMissing(readMetric, QStringLiteral("ms"), 100, why);
    };
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return missing(QStringLiteral("staging the database failed"));
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    TimeMachine machine([&now] { return now; });
    if (!machine.open())
        return missing(machine.takeMessage());
    QString text = chapterText(1'000'000, 6);
    QHash<qint64, QString> taken;
    std::vector<double> takes;
    for (int i = 0; i < 100; ++i) {
        now = now.addSecs(300);
        // The large step scatters the edits, and the margin of 400 keeps the 300 replaced
        // characters inside the text. At i = 10 the text has 1,000,300 characters, so the place is
        // 1,047,290 % 999,900 = 47,390.
        const qsizetype at = (qsizetype(i) * 104'729) % (text.size() - 400);
        text.replace(at, 300, chapterText(330, quint32(100 + i)));
        const auto start = Clock::now();
        if (!machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::StillChanging))
            return missing(QStringLiteral("no version was stored"));
        takes.push_back(elapsedNs(start));
        // This relies on versions() listing the newest first. The text kept under that id is what
        // the read-back is compared with later.
        taken.insert(machine.versions().versions(1).first().id, text);
    }
    sqlite3 *db = machine.database().handle();
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const double bytes = double(QFileInfo(paths::companionDatabase()).size());
    note(QStringLiteral("%1: taking a version of the 1,000,000-character chapter: median %2 ms")
             .arg(sizeMetric)
             .arg(median(takes) / 1e6, 0, 'f', 1));
    reportRow(sizeMetric, bytes / 1e6, 2, QStringLiteral("MB"), 5);

    qint64 deepest = 0;
    qint64 depth = -1;
    {
        sqlite3_stmt *select = nullptr;
        // The greatest depth comes first, and among equals the newest version, so one row names
        // the version that takes the most deltas to rebuild.
        sqlite3_prepare_v2(db, "SELECT v.id, t.depth FROM versions v JOIN texts t ON t.id = v.text"
                               " ORDER BY t.depth DESC, v.id DESC LIMIT 1", -1, &select, nullptr);
        if (sqlite3_step(select) == SQLITE_ROW) {
            deepest = sqlite3_column_int64(select, 0);
            depth = sqlite3_column_int64(select, 1);
        }
        // A statement that stopped on a row keeps its read transaction open, so it is ended before
        // the timed reads begin.
        sqlite3_finalize(select);
    }
    std::vector<double> runs;
    for (int i = -1; i < kRestoreRuns; ++i) {
        const auto start = Clock::now();
        const Result<QString> version = machine.versions().read(deepest);
        const double took = elapsedNs(start);
        // Every pass is checked against the text as it was when taken, the unrecorded one
        // included; the comparison is outside the timed part.
        if (!version || version.value() != taken.value(deepest))
            return reportMissing(readMetric, QStringLiteral("ms"), 100, QStringLiteral("the version did not read back"));
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs, %3 deltas on a whole text").arg(readMetric).arg(runs.size()).arg(depth));
    reportRow(readMetric, median(runs) / 1e6, 1, QStringLiteral("ms"), 100);
}
} // namespace

// The QApplication must exist before any widget does, and the font fallbacks are set before the
// first window opens. Each benchmark stages its own data. A missing metric shows in the results,
// not in the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontFallbacks();
    benchVersionTake();
    benchHistoryOpen();
    benchRestore();
    benchHundredDays();
    benchLongChapterVersions();
    return 0;
}
