// The chapter database behind the writing window: fill, lookup, select and the update tick.
#include "bench_report.h"
#include "chapter_text.h"
#include "timing.h"
#include "writer_harness.h"

#include "platform/gui/font_fallback.h"
#include "storage/chapter_book.h"
#include "writer/writing_window.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QTimerEvent>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// These are recorded runs. The warm-up passes come on top, as negative loop indices: one for fill
// and update, two for select, none for lookup and the idle tick. The counts are odd, so a median
// has a single middle run.
constexpr int kFillRuns = 11;
constexpr int kLookupRuns = 201;
constexpr int kSelectPairs = 41;
constexpr int kUpdateRuns = 21;
constexpr int kIdleRuns = 1001;

void benchFill()
{
    // On every path out of these functions each metric gets either reportRow or reportMissing with
    // the same unit and target, so keep the two calls in step when a target changes.
    const QString metric = QStringLiteral("fill_10k_ms");
    StagedProgramDir dir;
    ChapterBook book;
    if (!createChapterDatabase(dir.path(), chapterList(10'000, chapterText(3'000, 2), 2'000))
        || !book.open(dir.file(QStringLiteral("小说数据/data.edb"))))
        return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("staging the database failed"));
    std::vector<double> runs;
    // Pass -1 goes through the same work and the same check as the others but is not recorded, so
    // one-time costs of the first window stay out of the median.
    for (int i = -1; i < kFillRuns; ++i) {
        const auto start = Clock::now();
        auto *window = new WritingWindow(&book);
        const bool loaded = window->loadChapters();
        window->showMaximized();
        runUntilIdle(); // the first paint is part of opening the window
        const double took = elapsedNs(start);
        const int rows = window->findChild<QListWidget *>(QStringLiteral("列表框"))->count();
        // The row count is read before this. Deleting the window and draining its events happens
        // after the clock was read, so tear-down is neither charged to this run nor carried into
        // the next, and the early return below leaves no window behind.
        delete window;
        runUntilIdle();
        if (!loaded || rows != 10'000)
            return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("the list was not filled"));
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 150);
}

// Times selecting the last live record when a tenth of the records before it carry the deleted
// mark, so that positions among live records and positions in the file differ.
void benchLookup()
{
    const QString metric = QStringLiteral("lookup_10k_us");
    StagedProgramDir dir;
    ChapterBook book;
    if (!createChapterDatabase(dir.path(), chapterList(10'000, QString(), 100))
        || !book.open(dir.file(QStringLiteral("小说数据/data.edb"))))
        return reportMissing(metric, QStringLiteral("us"), 200, QStringLiteral("staging the database failed"));
    // Every tenth record gets the deleted mark, as deletions during a session leave them.
    for (int j = 0; j < 1'000; ++j)
        book.removeAndSelect(j * 9, 0);
    // Positions count live records from 0. With j records already gone, position j * 9 is record j
    // * 10: for j = 1, position 9 is record 10. The marks end at record 9,990, so 9,000 live
    // records remain and the last, at position 8,999, is the 10,000th chapter.
    const int last = 9'000;
    std::vector<double> runs;
    for (int i = 0; i < kLookupRuns; ++i) {
        const auto start = Clock::now();
        const bool found = book.select(last - 1);
        runs.push_back(elapsedNs(start));
        if (!found)
            return reportMissing(metric, QStringLiteral("us"), 200, QStringLiteral("the last live record was not found"));
    }
    // The name shows that the right record was reached, and the failing select one position
    // further shows that exactly 9,000 are live. The name has to be compared first, while the
    // timed selection still stands.
    if (book.selected().name != QStringLiteral("第10000章") || book.select(last))
        return reportMissing(metric, QStringLiteral("us"), 200, QStringLiteral("the lookup found the wrong record"));
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e3, 1, QStringLiteral("us"), 200);
}

void benchSelect()
{
    const QString metric = QStringLiteral("select_100k_ratio");
    const QString text = chapterText(100'000, 4).trimmed();
    // The empty first chapter is the resting place between runs, so each timed selection goes from
    // an empty text to the full one.
    WriterHarness writer({{QStringLiteral("第1章"), QString()}, {QStringLiteral("第2章"), text}});
    if (!writer.isReady())
        return reportMissing(metric, QStringLiteral("ratio"), 1.2, QStringLiteral("the writing window did not open"));
    BareBox bare(writer.content());
    PairedSamples samples;
    for (int i = -2; i < kSelectPairs; ++i) {
        auto start = Clock::now();
        writer.list()->setCurrentRow(1);
        drainEvents(writer.autoSaveTimer());
        const double measured = elapsedNs(start);
        settle();
        // A QTextDocument counts one final paragraph separator beyond its text, hence the + 1.
        // Checking after the clock was read keeps it out of the figure.
        if (writer.content()->document()->characterCount() != text.size() + 1)
            return reportMissing(metric, QStringLiteral("ratio"), 1.2, QStringLiteral("the chapter did not load"));
        // Going back to row 0 is needed because setCurrentRow(1) on a list already at row 1
        // changes nothing, and the next pass would time no load.
        writer.select(0);
        start = Clock::now();
        bare.edit()->setPlainText(text);
        drainEvents();
        const double reference = elapsedNs(start);
        // Emptied outside the timing, so the reference also starts each pass from an empty box.
        bare.edit()->setPlainText(QString());
        drainEvents();
        if (i >= 0) {
            samples.measured.push_back(measured);
            samples.reference.push_back(reference);
        }
    }
    note(metric + u": " + samples.summary(QStringLiteral("ms"), 1e6));
    reportRow(metric, samples.ratio(), 3, QStringLiteral("ratio"), 1.2);
}

void benchUpdate()
{
    const QString changedMetric = QStringLiteral("update_changed_1m_ms");
    const QString idleMetric = QStringLiteral("update_idle_us");
    WriterHarness writer({{QStringLiteral("第1章"), chapterText(1'000'000, 6).trimmed()}});
    if (!writer.isReady()) {
        reportMissing(changedMetric, QStringLiteral("ms"), 25, QStringLiteral("the writing window did not open"));
        return reportMissing(idleMetric, QStringLiteral("us"), 20, QStringLiteral("the writing window did not open"));
    }
    std::vector<double> changed;
    for (int i = -1; i < kUpdateRuns; ++i) {
        drainEvents();
        // A change with no event processing after it, so the window's own tick cannot write it first.
        QTextCursor cursor(writer.content()->document());
        // Each pass adds one character at the end, so every updateChapter call meets a text that
        // differs from the stored one.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("字"));
        const auto start = Clock::now();
        writer.window()->updateChapter();
        if (i >= 0)
            changed.push_back(elapsedNs(start));
    }
    // Compared once, after the last pass, as comparing a million characters is not part of the
    // update.
    if (writer.book()->selected().text != writer.content()->toPlainText())
        return reportMissing(changedMetric, QStringLiteral("ms"), 25, QStringLiteral("the update did not store the text"));
    note(QStringLiteral("%1: %2 runs").arg(changedMetric).arg(changed.size()));
    reportRow(changedMetric, median(changed) / 1e6, 1, QStringLiteral("ms"), 25);

    // The tick as the timer delivers it: the timer event, its timeout signal and the handler.
    auto *timer = writer.window()->findChild<QTimer *>(QStringLiteral("时钟1"));
    if (!timer || !timer->isActive())
        return reportMissing(idleMetric, QStringLiteral("us"), 20, QStringLiteral("the update timer is not running"));
    drainEvents();
    std::vector<double> idle;
    for (int i = 0; i < kIdleRuns; ++i) {
        // QTimer emits timeout only for an event carrying its own id, and a stopped timer has no
        // valid id, which is why isActive was checked above. sendEvent delivers synchronously, so
        // the time covers the handler. The text is unchanged since the last update, which makes
        // these ticks idle ones.
        QTimerEvent tick(timer->timerId());
        const auto start = Clock::now();
        QCoreApplication::sendEvent(timer, &tick);
        idle.push_back(elapsedNs(start));
    }
    note(QStringLiteral("%1: %2 runs").arg(idleMetric).arg(idle.size()));
    reportRow(idleMetric, median(idle) / 1e3, 2, QStringLiteral("us"), 20);
}
} // namespace

int main(int argc, char **argv)
{
    // Widgets and fonts need the application object first. The exit code is 0 even when a
    // benchmark fails; that shows only in its reportMissing row.
    QApplication app(argc, argv);
    installFontFallbacks();
    benchFill();
    benchLookup();
    benchSelect();
    benchUpdate();
    return 0;
}
