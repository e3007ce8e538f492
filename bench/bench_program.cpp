// The whole program, started as an author starts it: start-up time, memory, and an idle session.
#include "bench_report.h"
#include "chapter_text.h"
#include "program_run.h"
#include "timing.h"

#include <QCoreApplication>
#include <QThread>

#include <unistd.h>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Measures the program from outside: it stages data, starts the program as a process of its own
// and reads that process's figures by pid. The start-up part restarts it for every run and reports
// the medians of time and peak memory; the idle part starts it once and subtracts two readings. In
// both, the figures have to be read before stop(), and a failure reports both metrics of the part
// as missing.
constexpr int kStartupRuns = 7;
constexpr int kIdleSeconds = 10;
constexpr int kSettleMs = 3'000;

void benchStartup()
{
    const QString timeMetric = QStringLiteral("startup_ms");
    const QString memoryMetric = QStringLiteral("rss_startup_mb");
    // The targets 600 and 150 stand again in the reportRow() calls at the end, so a change has to
    // be made in both places.
    const auto missing = [&](const QString &reason) {
        reportMissing(timeMetric, QStringLiteral("ms"), 600, reason);
        reportMissing(memoryMetric, QStringLiteral("MB"), 150, reason);
    };
    ProgramRun program;
    if (!program.stage(chapterList(1'000, chapterText(3'000, 12).trimmed(), 3'000)))
        return missing(QStringLiteral("staging the program failed"));
    std::vector<double> times;
    std::vector<double> peaks;
    // The first run only warms the disk cache and turns the database to its journal mode.
    for (int i = -1; i < kStartupRuns; ++i) {
        const std::optional<double> took = program.startAndWaitReady();
        const std::optional<ProcessFigures> figures = took ? readProcessFigures(program.pid()) : std::nullopt;
        program.stop();
        if (!took || !figures)
            return missing(QStringLiteral("the program did not report its writing window"));
        // Eight starts give seven kept figures, an odd number, so the median has a single middle
        // run.
        if (i >= 0) {
            times.push_back(*took);
            peaks.push_back(double(figures->peakResidentKb));
        }
    }
    note(QStringLiteral("%1, %2: %3 runs").arg(timeMetric, memoryMetric).arg(times.size()));
    reportRow(timeMetric, median(times) / 1e6, 0, QStringLiteral("ms"), 600);
    reportRow(memoryMetric, median(peaks) / 1024, 1, QStringLiteral("MB"), 150);
}

void benchIdle()
{
    const QString cpuMetric = QStringLiteral("idle_cpu_pct");
    const QString bytesMetric = QStringLiteral("idle_bytes_written");
    const auto missing = [&](const QString &reason) {
        reportMissing(cpuMetric, QStringLiteral("%"), 1.0, reason);
        reportMissing(bytesMetric, QStringLiteral("bytes"), 0, reason);
    };
    ProgramRun program;
    if (!program.stage(chapterList(1'000, chapterText(1'000'000, 13).trimmed(), 3'000)))
        return missing(QStringLiteral("staging the program failed"));
    if (!program.startAndWaitReady())
        return missing(QStringLiteral("the program did not report its writing window"));
    // What loading the chapter set off (first paint, first save) is start-up, not idling.
    QThread::msleep(kSettleMs);
    // The clock starts after this reading and stops after the second one. The real length is used
    // because a sleep can last longer than asked.
    const std::optional<ProcessFigures> before = readProcessFigures(program.pid());
    const auto start = Clock::now();
    QThread::sleep(kIdleSeconds);
    const std::optional<ProcessFigures> after = readProcessFigures(program.pid());
    const double seconds = elapsedNs(start) / 1e9;
    program.stop();
    if (!before || !after)
        return missing(QStringLiteral("the program ended during the idle time"));
    // Ticks become seconds by the system's tick rate. At 100 ticks a second, 5 ticks are 0.05 s,
    // which over 10 s of idling is 0.5 percent.
    const double cpuSeconds = double(after->cpuTicks - before->cpuTicks) / double(sysconf(_SC_CLK_TCK));
    note(QStringLiteral("%1: %2 s idle after %3 ms settling; write calls passed %4 bytes (event fds included)")
             .arg(cpuMetric)
             .arg(seconds, 0, 'f', 1)
             .arg(kSettleMs)
             .arg(after->writeChars - before->writeChars));
    reportRow(cpuMetric, cpuSeconds / seconds * 100, 2, QStringLiteral("%"), 1.0);
    // The row takes writeBytes, not writeChars, because the latter also counts writes to event
    // descriptors, which never reach a disk.
    reportRow(bytesMetric, double(after->writeBytes - before->writeBytes), 0, QStringLiteral("bytes"), 0);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchStartup();
    benchIdle();
    return 0;
}
