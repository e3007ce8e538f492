// Typing in the writing window against a bare QPlainTextEdit: a letter, Enter, and F12.
#include "bench_report.h"
#include "chapter_text.h"
#include "timing.h"
#include "writer_harness.h"

#include "platform/gui/font_fallback.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
constexpr int kKeyPairs = 41;
constexpr int kEnterPairs = 31;
constexpr int kStatisticsRuns = 9;
// Loops start at -kWarmUp and record from 0 on, so 41 pairs mean 44 key presses in each box.
constexpr int kWarmUp = 3;

// A key press and release on the widget, until every handler it set off has run.
double timeKey(QWidget *target, Qt::Key key, QTimer *autoSave = nullptr)
{
    const auto start = Clock::now();
    QTest::keyClick(target, key);
    drainEvents(autoSave);
    const double took = elapsedNs(start);
    // Runs after the clock is read, so what is still left to do is neither counted here nor
    // carried into the next key's time.
    settle();
    return took;
}

// Presses the key in the writing window and then in the bare box, pair by pair, so a machine that
// slows down or speeds up during the run affects both sides alike. Moving the focus is outside the
// timed part.
PairedSamples compareKey(WriterHarness &writer, BareBox &bare, Qt::Key key, int pairs)
{
    QTimer *autoSave = writer.autoSaveTimer();
    PairedSamples samples;
    for (int i = -kWarmUp; i < pairs; ++i) {
        writer.focusContent();
        const double measured = timeKey(writer.content(), key, autoSave);
        bare.focusEnd();
        const double reference = timeKey(bare.edit(), key);
        if (i >= 0) {
            samples.measured.push_back(measured);
            samples.reference.push_back(reference);
        }
    }
    return samples;
}

// Opens one window holding all three chapters and, for each size, compares it with a bare box that
// has been given the same text.
void benchKeystrokes()
{
    const QList<qsizetype> sizes{10'000, 100'000, 1'000'000};
    const QStringList metrics{QStringLiteral("keystroke_10k_ratio"), QStringLiteral("keystroke_100k_ratio"),
                              QStringLiteral("keystroke_1m_ratio")};
    QList<ChapterRecord> chapters;
    for (qsizetype size : sizes)
        chapters.append({QStringLiteral("第%1章").arg(chapters.size() + 1), chapterText(size, quint32(size))});
    WriterHarness writer(chapters);
    if (!writer.isReady()) {
        // A row is written for each of the sizes, so the table stays complete when the window
        // fails.
        for (const QString &metric : metrics)
            reportMissing(metric, QStringLiteral("ratio"), 1.15, QStringLiteral("the writing window did not open"));
        return;
    }
    for (int i = 0; i < sizes.size(); ++i) {
        writer.select(i);
        BareBox bare(writer.content());
        bare.edit()->setPlainText(writer.content()->toPlainText());
        // Counted before the warm-up, because those letters stay in the text too. One count serves
        // both boxes, as they start with the same text.
        const qsizetype before = writer.content()->document()->characterCount();
        const PairedSamples samples = compareKey(writer, bare, Qt::Key_A, kKeyPairs);
        // Every press must have typed its letter in both boxes, or the figures mean nothing.
        const qsizetype typed = kWarmUp + kKeyPairs;
        if (writer.content()->document()->characterCount() != before + typed
            || bare.edit()->document()->characterCount() != before + typed) {
            reportMissing(metrics[i], QStringLiteral("ratio"), 1.15, QStringLiteral("the key did not type its letter"));
            // Only this size is given up; the others are still measured.
            continue;
        }
        note(metrics[i] + u": " + samples.summary(QStringLiteral("ms"), 1e6));
        reportRow(metrics[i], samples.ratio(), 3, QStringLiteral("ratio"), 1.15);
    }
}

// The same key in two real writing windows on the same 1,000,000 characters, one with the daily
// figures and one without, in alternation: what the figures add to a key press.
void benchDayFiguresKeystroke()
{
    const QString metric = QStringLiteral("keystroke_1m_days_ratio");
    const QList<ChapterRecord> chapter{{QStringLiteral("第1章"), chapterText(1'000'000, 7)}};
    WriterHarness withFigures(chapter, true);
    WriterHarness without(chapter, false);
    // The widget is looked for because without it the two windows would be alike, and a ratio near
    // 1 would say nothing about the daily figures.
    if (!withFigures.isReady() || !without.isReady() || !withFigures.window()->findChild<QWidget *>(QStringLiteral("今日进度")))
        return reportMissing(metric, QStringLiteral("ratio"), 1.1, QStringLiteral("no writing window with daily figures"));
    PairedSamples samples;
    for (int i = -kWarmUp; i < kKeyPairs; ++i) {
        withFigures.focusContent();
        // Each window is drained with its own auto-save timer.
        const double measured = timeKey(withFigures.content(), Qt::Key_A, withFigures.autoSaveTimer());
        without.focusContent();
        const double reference = timeKey(without.content(), Qt::Key_A, without.autoSaveTimer());
        if (i >= 0) {
            samples.measured.push_back(measured);
            samples.reference.push_back(reference);
        }
    }
    note(metric + u": " + samples.summary(QStringLiteral("ms"), 1e6));
    reportRow(metric, samples.ratio(), 3, QStringLiteral("ratio"), 1.1);
}

// Compares Enter at the end of a long chapter in the writing window and in the bare box, after one
// unrecorded press has shown that the window adds its indent.
void benchEnter()
{
    const QString metric = QStringLiteral("enter_1m_ratio");
    WriterHarness writer({{QStringLiteral("第1章"), chapterText(1'000'000, 3)}});
    if (!writer.isReady())
        return reportMissing(metric, QStringLiteral("ratio"), 1.5, QStringLiteral("the writing window did not open"));
    BareBox bare(writer.content());
    bare.edit()->setPlainText(writer.content()->toPlainText());

    // Only a window whose Enter adds the indented empty line has the aid to measure.
    writer.focusContent();
    // This press is a trial and its time is dropped. The text must then end in an empty line
    // followed by a line of four spaces.
    timeKey(writer.content(), Qt::Key_Return, writer.autoSaveTimer());
    if (!writer.content()->toPlainText().endsWith(QStringLiteral("\n\n    ")))
        return reportMissing(metric, QStringLiteral("ratio"), 1.5,
                             QStringLiteral("Enter adds no paragraph indent in the writing window yet"));
    const PairedSamples samples = compareKey(writer, bare, Qt::Key_Return, kEnterPairs);
    note(metric + u": " + samples.summary(QStringLiteral("ms"), 1e6));
    reportRow(metric, samples.ratio(), 3, QStringLiteral("ratio"), 1.5);
}

// Notes when a message box appears and closes it at once: the box is not part of the figure.
class BoxCloser : public QObject
{
public:
    // Empty until a box is shown. It must be reset before each key press, or the time of an
    // earlier box would be taken for the new one.
    std::optional<Clock::time_point> shownAt;

protected:
    // Installed on the application, the filter sees the events of its other objects as well; the
    // cast picks out the message boxes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                shownAt = Clock::now();
                // The zero timer puts off done() until control is back in an event loop, a modal
                // box's own loop included, so such a box can't hold up the benchmark. With the box
                // as context, the call is dropped if the box is destroyed first.
                QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The figure runs from the key press to the moment the message box is shown, as noted by the
// filter, so closing the box and draining the events don't count.
void benchStatistics()
{
    const QString metric = QStringLiteral("stats_1m_ms");
    WriterHarness writer({{QStringLiteral("第1章"), chapterText(1'000'000, 5)}});
    if (!writer.isReady())
        return reportMissing(metric, QStringLiteral("ms"), 30, QStringLiteral("the writing window did not open"));
    BoxCloser closer;
    qApp->installEventFilter(&closer);
    std::vector<double> runs;
    for (int i = -1; i < kStatisticsRuns; ++i) {
        writer.focusContent();
        closer.shownAt.reset();
        const auto start = Clock::now();
        QTest::keyClick(writer.content(), Qt::Key_F12);
        drainEvents();
        if (!closer.shownAt) {
            // The filter is a local object, so it is taken off the application on this way out as
            // well as at the normal end.
            qApp->removeEventFilter(&closer);
            return reportMissing(metric, QStringLiteral("ms"), 30, QStringLiteral("F12 shows no statistics yet"));
        }
        // Converted to nanoseconds, so the division by 1e6 below gives milliseconds.
        if (i >= 0)
            runs.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(*closer.shownAt - start).count()));
    }
    qApp->removeEventFilter(&closer);
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 30);
}
} // namespace

// The benchmarks run one after another in a single process, each with windows of its own that are
// gone before the next begins.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontFallbacks();
    benchKeystrokes();
    benchDayFiguresKeystroke();
    benchEnter();
    benchStatistics();
    return 0;
}
