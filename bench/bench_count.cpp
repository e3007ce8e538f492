// The live count of a whole chapter against one plain pass over the same characters.
#include "bench_report.h"
#include "chapter_text.h"
#include "timing.h"

#include <QCoreApplication>

#ifdef AURVANE_HAS_WRITER_MODEL_LIVE_COUNT
#include "writer/model/live_count.h"
#endif

using namespace aurvane;
using namespace aurvane::bench;

namespace {
#ifdef AURVANE_HAS_WRITER_MODEL_LIVE_COUNT
// Recorded pairs; three unrecorded warm-up pairs run before them.
constexpr int kPairs = 101;

// The reference: one pass over the UTF-16 buffer counting the spaces.
[[gnu::noinline]] qsizetype countSpaces(QStringView text)
{
    // Each comparison adds 0 or 1 without a branch, so "a b " gives 2. The function is kept out of
    // line so that the reference stays a real call with its own loop.
    qsizetype spaces = 0;
    for (const QChar c : text)
        spaces += c == u' ';
    return spaces;
}
#endif

void benchCount()
{
    const QString metric = QStringLiteral("count_1m_ratio");
#ifdef AURVANE_HAS_WRITER_MODEL_LIVE_COUNT
    const QString text = chapterText(1'000'000, 11);
    // Storing both results in a volatile keeps the compiler from dropping the counting as unused
    // work.
    volatile qsizetype sink = 0;
    PairedSamples samples;
    for (int i = -3; i < kPairs; ++i) {
        auto start = Clock::now();
        // Both passes read the same text back to back, so a slow spell of the machine tends to hit
        // both halves of a pair.
        sink = liveCount(text);
        const double measured = elapsedNs(start);
        start = Clock::now();
        sink = countSpaces(text);
        const double reference = elapsedNs(start);
        if (i >= 0) {
            samples.measured.push_back(measured);
            samples.reference.push_back(reference);
        }
    }
    (void)sink;
    note(metric + u": " + samples.summary(QStringLiteral("ms"), 1e6));
    reportRow(metric, samples.ratio(), 3, QStringLiteral("ratio"), 3);
#else
    // Without the live count in the build the metric still gets a row, marked as missing.
    reportMissing(metric, QStringLiteral("ratio"), 3, QStringLiteral("the live count is not in the program yet"));
#endif
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchCount();
    return 0;
}
