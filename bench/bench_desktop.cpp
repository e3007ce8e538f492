// Typing as the author pays for it: the real program and a bare QPlainTextEdit (the reference) on a
// virtual screen with a window manager, typed into through XTest at a steady rate, every timer and
// every write of the program included. Figures come from /proc; the auto-save file is watched from
// outside; fsync calls are counted in a pass of their own under strace, which would slow the others;
// the time from a key to the window's pixels changing is seen through the DAMAGE extension.
#include "bench_report.h"
#include "chapter_text.h"
#include "damage_watch.h"
#include "desktop_subject.h"
#include "program_run.h"
#include "timing.h"
#include "x_client.h"
#include "x_session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
constexpr int kKeyIntervalMs = 100;  // 10 keys a second, a fast steady typist
constexpr int kSettleMs = 3'000;     // after the window is up: loading, first paint, first save
constexpr int kAfterTypingMs = 1'500; // the saves that follow the last key are part of its cost
constexpr int kIdleSeconds = 10;
constexpr uint32_t kKeysymControl = 0xffe3;
constexpr uint32_t kKeysymEnd = 0xff57;
// Key-to-screen: a key goes only once the window has been still this long, so that no drawing of an
// earlier key or tick is taken for its; the pause between keys is long enough for the update tick
// (100 ms) that follows a key to have drawn, and varies so as not to keep step with any timer.
constexpr int kScreenQuietMs = 50;
constexpr int kScreenMinGapMs = 150;
constexpr int kScreenTimeoutMs = 2'000;

int envOr(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

QString load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QString();
}

// The desktop typing runs on one CPU: the benchmark, the X server and the window manager from the
// start, each subject from the moment its window is up (it starts on every CPU, as it would on an
// author's machine, so that the start-up rows keep their meaning). On this kind of virtual machine a
// wakeup across CPUs is a trip through the host, and a process that the scheduler places apart from
// the X server for a few seconds is charged two to five times the CPU for the same keys; which run that
// hits is chance, and it swamped the difference between the subjects. On one CPU runs agree within
// about 15 %.
struct CpuPlan {
    cpu_set_t every; // what the benchmark was given
    int typing = -1;  // the one it keeps to
};

CpuPlan keepToOneCpu()
{
    CpuPlan plan;
    CPU_ZERO(&plan.every);
    if (::sched_getaffinity(0, sizeof plan.every, &plan.every) != 0)
        return plan;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && plan.typing < 0; --cpu) {
        if (!CPU_ISSET(cpu, &plan.every))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (::sched_setaffinity(0, sizeof one, &one) == 0)
            plan.typing = cpu;
    }
    if (plan.typing >= 0)
        note(QStringLiteral("typing on CPU %1, with the X server and each subject once its window is up").arg(plan.typing));
    return plan;
}

std::optional<qint64> fileSize(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_size);
}

struct TypingRun {
    double startupMs = 0;
    double peakRssMb = 0;
    double cpuMsPerKey = 0;
    double worstLagMs = 0; // program only
    std::vector<double> keyToScreenMs;
    bool allArrived = false;
};

// Sends `keys` letters one at a time and notes for each the time until the window was drawn into.
// Gives false when the window could not be watched or a key was never drawn.
bool measureKeyToScreen(DesktopSubject &subject, XClient &screen, const QString &display, int keys, QString *typed,
                        std::vector<double> *latencies)
{
    DamageWatch watch;
    if (!watch.watch(display, subject.window(screen))) {
        note(QStringLiteral("  %1: its window cannot be watched for drawing (DAMAGE)").arg(subject.name()));
        return false;
    }
    quint32 jitter = 12345;
    auto last = Clock::now();
    for (int i = 0; i < keys; ++i) {
        jitter = jitter * 1103515245u + 12345u;
        std::this_thread::sleep_until(last + std::chrono::milliseconds(kScreenMinGapMs + int(jitter >> 16) % 50));
        watch.waitQuiet(kScreenQuietMs, kScreenTimeoutMs);
        const char letter = char('a' + (i + 7) % 26);
        last = Clock::now();
        const std::optional<double> ms = watch.keyToScreenMs(screen, uint32_t(letter), kScreenTimeoutMs);
        if (!ms) {
            note(QStringLiteral("  %1: key %2 was not drawn within %3 ms").arg(subject.name()).arg(i).arg(kScreenTimeoutMs));
            return false;
        }
        typed->append(QLatin1Char(letter));
        latencies->push_back(*ms);
    }
    return true;
}

// Types `keys` letters at the end of the chapter, 10 a second, watching the auto-save file between
// keys: its size tells how many of the typed letters it holds (each is one byte), so whenever it
// holds fewer than were sent, its content is as old as the first letter missing from it.
// Then, with the CPU figures taken, `screenKeys` more for the key-to-screen time.
std::optional<TypingRun> typeInto(DesktopSubject &subject, XClient &screen, const QString &display, int keys,
                                  int screenKeys, int typingCpu)
{
    TypingRun run;
    // AURVANE_DESKTOP_WRAP="perf record -o /tmp/p.data" runs the program under a profiler; the window
    // is then found by title, and the figures are the wrapper's too.
    const QStringList wrapper = subject.kind() == DesktopSubject::Kind::Program
                                    ? qEnvironmentVariable("AURVANE_DESKTOP_WRAP").split(u' ', Qt::SkipEmptyParts)
                                    : QStringList();
    const std::optional<double> mapped = subject.startAndWaitMapped(screen, wrapper);
    const std::optional<ProcessFigures> atMap = mapped ? readProcessFigures(subject.pid()) : std::nullopt;
    if (!mapped || !atMap)
        return std::nullopt;
    run.startupMs = *mapped;
    run.peakRssMb = double(atMap->peakResidentKb) / 1024;
    if (typingCpu >= 0)
        subject.keepToCpu(typingCpu);
    // The author goes on at the end of the chapter.
    if (!screen.typeKeyWith(kKeysymControl, kKeysymEnd))
        return std::nullopt;
    QThread::msleep(kSettleMs);

    const QString autoSave = subject.autoSaveFile();
    const qint64 savedBefore = autoSave.isEmpty() ? 0 : fileSize(autoSave).value_or(-1);
    std::vector<Clock::time_point> sent;
    QString typed;
    const auto sample = [&] {
        if (autoSave.isEmpty())
            return;
        const std::optional<qint64> size = fileSize(autoSave);
        const qint64 held = size ? *size - savedBefore : 0;
        if (held >= 0 && held < qint64(sent.size())) {
            const double lag = double(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent[size_t(held)]).count()) / 1e3;
            run.worstLagMs = std::max(run.worstLagMs, lag);
        }
    };
    const auto waitUntil = [&](Clock::time_point until) {
        while (Clock::now() < until) {
            sample();
            QThread::usleep(2'000);
        }
    };

    const std::optional<ProcessFigures> before = readProcessFigures(subject.pid());
    const auto start = Clock::now();
    for (int i = 0; i < keys; ++i) {
        waitUntil(start + std::chrono::milliseconds(i * kKeyIntervalMs));
        const char letter = char('a' + i % 26);
        sent.push_back(Clock::now());
        if (!screen.typeKey(uint32_t(letter)))
            return std::nullopt;
        typed += QLatin1Char(letter);
    }
    waitUntil(start + std::chrono::milliseconds(keys * kKeyIntervalMs + kAfterTypingMs));
    const std::optional<ProcessFigures> after = readProcessFigures(subject.pid());
    if (!before || !after)
        return std::nullopt;
    run.cpuMsPerKey = double(after->cpuNs - before->cpuNs) / 1e6 / keys;
    note(QStringLiteral("  %1: %2 ms to the window, %3 MB, %4 ms CPU per key (stat: %5 ticks)%6")
             .arg(subject.name())
             .arg(run.startupMs, 0, 'f', 0)
             .arg(run.peakRssMb, 0, 'f', 1)
             .arg(run.cpuMsPerKey, 0, 'f', 3)
             .arg(after->cpuTicks - before->cpuTicks)
             .arg(autoSave.isEmpty() ? QString() : QStringLiteral(", auto-save at most %1 ms behind").arg(run.worstLagMs, 0, 'f', 0)));
    if (screenKeys > 0) {
        if (!measureKeyToScreen(subject, screen, display, screenKeys, &typed, &run.keyToScreenMs))
            return std::nullopt;
        QThread::msleep(kAfterTypingMs); // the auto-save file catches up before it is compared
        note(QStringLiteral("  %1: key to screen over %2 keys, median %3 ms")
                 .arg(subject.name()).arg(run.keyToScreenMs.size()).arg(median(run.keyToScreenMs), 0, 'f', 2));
    }
    run.allArrived = subject.holdsTyped(screen, typed);
    subject.stop();
    if (!run.allArrived)
        note(QStringLiteral("  %1 did not hold every typed letter").arg(subject.name()));
    return run;
}

struct SizeCase {
    const char *metric;
    const char *overWritesMetric; // the program over the bare box that writes what it must write
    const char *keyToScreenMetric;
    qsizetype characters;
    double target;
};
constexpr double kOverWritesTarget = 1.15;
constexpr double kKeyToScreenTargetMs = 2;

// The value below which `share` of the samples lie (nearest rank).
double percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = size_t(std::ceil(share * double(samples.size())));
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

struct Results {
    std::vector<double> programStartup, bareStartup, programRss, bareRss;
    double worstLagMs = 0;
    bool lagMeasured = false;
};

void benchTyping(const QString &display, XClient &screen, const QString &runs, const CpuPlan &cpus, Results &results)
{
    const int keys = envOr("AURVANE_DESKTOP_KEYS", 150);
    const int pairs = envOr("AURVANE_DESKTOP_PAIRS", 5);
    // Key-to-screen keys per size and subject, shared out over the rounds.
    const int screenKeys = (envOr("AURVANE_DESKTOP_SCREEN_KEYS", 200) + pairs - 1) / pairs;
    const SizeCase cases[] = {
        {"typing_cpu_10k_ratio", "typing_cpu_10k_over_writes_ratio", "key_to_screen_10k_p95_over_bare_ms", 10'000, 1.25},
        {"typing_cpu_100k_ratio", "typing_cpu_100k_over_writes_ratio", "key_to_screen_100k_p95_over_bare_ms", 100'000, 1.25},
        {"typing_cpu_1m_ratio", "typing_cpu_1m_over_writes_ratio", "key_to_screen_1m_p95_over_bare_ms", 1'000'000, 1.5}};
    using Kind = DesktopSubject::Kind;
    // AURVANE_DESKTOP_SIZES=10000,1000000 runs only those sizes, for profiling one case.
    const QStringList sizes = qEnvironmentVariable("AURVANE_DESKTOP_SIZES").split(u',', Qt::SkipEmptyParts);
    for (const SizeCase &size : cases) {
        if (!sizes.isEmpty() && !sizes.contains(QString::number(size.characters)))
            continue;
        const QString metric = QString::fromLatin1(size.metric);
        const QString text = chapterText(size.characters, 21).trimmed();
        PairedSamples cpu;
        std::vector<double> withWrites;
        std::vector<double> programScreen, bareScreen;
        bool complete = true;
        for (int pair = 0; pair < pairs && complete; ++pair) {
            note(QStringLiteral("%1 round %2, load %3").arg(metric).arg(pair + 1).arg(load()));
            // Taking turns at going first cancels a trend in the machine's load.
            const Kind order[] = {Kind::BareBox, Kind::Program, Kind::BareBoxWithWrites};
            for (int turn = 0; turn < 3; ++turn) {
                DesktopSubject subject(order[(pair + turn) % 3], display, runs);
                if (cpus.typing >= 0)
                    subject.startOn(cpus.every);
                const int ownScreenKeys = subject.kind() == Kind::BareBoxWithWrites ? 0 : screenKeys;
                const std::optional<TypingRun> run =
                    subject.stage(text) ? typeInto(subject, screen, display, keys, ownScreenKeys, cpus.typing) : std::nullopt;
                if (!run || !run->allArrived) {
                    complete = false;
                    break;
                }
                if (subject.kind() == Kind::BareBoxWithWrites) {
                    withWrites.push_back(run->cpuMsPerKey);
                    continue;
                }
                const bool program = subject.kind() == Kind::Program;
                (program ? cpu.measured : cpu.reference).push_back(run->cpuMsPerKey);
                std::vector<double> &screenTimes = program ? programScreen : bareScreen;
                screenTimes.insert(screenTimes.end(), run->keyToScreenMs.begin(), run->keyToScreenMs.end());
                if (program) {
                    results.worstLagMs = std::max(results.worstLagMs, run->worstLagMs);
                    results.lagMeasured = true;
                }
                if (size.characters == 10'000) {
                    (program ? results.programStartup : results.bareStartup).push_back(run->startupMs);
                    (program ? results.programRss : results.bareRss).push_back(run->peakRssMb);
                }
            }
        }
        const QString screenMetric = QString::fromLatin1(size.keyToScreenMetric);
        if (!complete || cpu.measured.empty() || cpu.reference.empty()) {
            const QString reason = QStringLiteral("a run did not come up or lost typed keys");
            reportMissing(metric, QStringLiteral("ratio"), size.target, reason);
            reportMissing(QString::fromLatin1(size.overWritesMetric), QStringLiteral("ratio"), kOverWritesTarget, reason);
            reportMissing(screenMetric, QStringLiteral("ms"), kKeyToScreenTargetMs, reason);
            continue;
        }
        if (programScreen.empty() || bareScreen.empty()) {
            reportMissing(screenMetric, QStringLiteral("ms"), kKeyToScreenTargetMs, QStringLiteral("no key measured"));
        } else {
            note(QStringLiteral("%1: %2 / %3 keys, p95 %4 / %5 ms, median %6 / %7 ms, largest %8 / %9 ms (program / bare box)")
                     .arg(screenMetric).arg(programScreen.size()).arg(bareScreen.size())
                     .arg(percentile(programScreen, 0.95), 0, 'f', 2).arg(percentile(bareScreen, 0.95), 0, 'f', 2)
                     .arg(median(programScreen), 0, 'f', 2).arg(median(bareScreen), 0, 'f', 2)
                     .arg(percentile(programScreen, 1), 0, 'f', 2).arg(percentile(bareScreen, 1), 0, 'f', 2));
            reportRow(screenMetric, percentile(programScreen, 0.95) - percentile(bareScreen, 0.95), 2,
                      QStringLiteral("ms"), kKeyToScreenTargetMs);
        }
        note(QStringLiteral("%1: %2 keys a run, %3").arg(metric).arg(keys).arg(cpu.summary(QStringLiteral("ms/key"), 1)));
        reportRow(metric, cpu.ratio(), 3, QStringLiteral("ratio"), size.target);
        const QString overWrites = QString::fromLatin1(size.overWritesMetric);
        if (withWrites.empty()) {
            reportMissing(overWrites, QStringLiteral("ratio"), kOverWritesTarget, QStringLiteral("the bare box with the writes did not run"));
            continue;
        }
        note(QStringLiteral("%1: the bare box with the writes, median %2 ms/key (%3 times the bare box)")
                 .arg(overWrites)
                 .arg(median(withWrites), 0, 'f', 3)
                 .arg(median(withWrites) / median(cpu.reference), 0, 'f', 2));
        reportRow(overWrites, median(cpu.measured) / median(withWrites), 3, QStringLiteral("ratio"), kOverWritesTarget);
    }
}

// The program under strace, tracing only fsync and fdatasync (filtered in the kernel, so the other
// calls run at full speed); the calls made from the first key to the last are counted. The flushes
// that follow when typing pauses are meant to happen and are reported beside the figure.
void benchFsyncs(const QString &display, XClient &screen, const QString &runs)
{
    const QString metric = QStringLiteral("typing_fsync_per_key");
    const int keys = envOr("AURVANE_DESKTOP_KEYS", 150);
    DesktopSubject subject(DesktopSubject::Kind::Program, display, runs);
    const QString log = runs + QStringLiteral("/fsync-%1.log").arg(QCoreApplication::applicationPid());
    QFile::remove(log);
    if (!subject.stage(chapterText(100'000, 22).trimmed())
        || !subject.startAndWaitMapped(screen, {QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("--seccomp-bpf"),
                                                QStringLiteral("-qq"), QStringLiteral("-ttt"),
                                                QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync"),
                                                QStringLiteral("-o"), log}))
        return reportMissing(metric, QStringLiteral("calls/key"), 0.05,
                             QStringLiteral("the program did not come up under strace (scripts/install-deps.sh bench installs it)"));
    screen.typeKeyWith(kKeysymControl, kKeysymEnd);
    QThread::msleep(kSettleMs);
    const double from = double(QDateTime::currentMSecsSinceEpoch()) / 1e3;
    const auto start = Clock::now();
    for (int i = 0; i < keys; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i * kKeyIntervalMs));
        screen.typeKey(uint32_t('a' + i % 26));
    }
    const double to = double(QDateTime::currentMSecsSinceEpoch()) / 1e3;
    std::this_thread::sleep_until(start + std::chrono::milliseconds(keys * kKeyIntervalMs + kAfterTypingMs));
    const double pauseEnd = double(QDateTime::currentMSecsSinceEpoch()) / 1e3;
    subject.stop();
    QFile calls(log);
    if (!calls.open(QIODevice::ReadOnly))
        return reportMissing(metric, QStringLiteral("calls/key"), 0.05, QStringLiteral("strace wrote no log"));
    int counted = 0, afterwards = 0, total = 0;
    for (const QByteArray &line : calls.readAll().split('\n')) {
        // "PID SECONDS.MICROS fsync(...) = 0"; "<unfinished ...>" and "resumed" halves count once.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || line.contains("resumed>"))
            continue;
        ++total;
        const double at = fields.at(1).toDouble();
        if (at >= from && at <= to)
            ++counted;
        else if (at > to && at <= pauseEnd)
            ++afterwards;
    }
    note(QStringLiteral("%1: %2 calls while typing %3 keys into 100,000 characters, %4 in the %5 ms after, %6 in the whole run")
             .arg(metric).arg(counted).arg(keys).arg(afterwards).arg(kAfterTypingMs).arg(total));
    reportRow(metric, double(counted) / keys, 3, QStringLiteral("calls/key"), 0.05);
    QFile::remove(log);
}

void benchIdle(const QString &display, XClient &screen, const QString &runs)
{
    const QString metric = QStringLiteral("x11_idle_cpu_pct");
    DesktopSubject subject(DesktopSubject::Kind::Program, display, runs);
    if (!subject.stage(chapterText(1'000'000, 23).trimmed()) || !subject.startAndWaitMapped(screen))
        return reportMissing(metric, QStringLiteral("%"), 0.5, QStringLiteral("the program did not come up"));
    QThread::msleep(kSettleMs);
    const std::optional<ProcessFigures> before = readProcessFigures(subject.pid());
    const auto start = Clock::now();
    QThread::sleep(kIdleSeconds);
    const std::optional<ProcessFigures> after = readProcessFigures(subject.pid());
    const double seconds = elapsedNs(start) / 1e9;
    subject.stop();
    if (!before || !after)
        return reportMissing(metric, QStringLiteral("%"), 0.5, QStringLiteral("the program ended while idle"));
    note(QStringLiteral("%1: %2 s idle, writing window maximised over the main window, 1,000,000 characters; load %3")
             .arg(metric).arg(seconds, 0, 'f', 1).arg(load()));
    reportRow(metric, double(after->cpuNs - before->cpuNs) / 1e9 / seconds * 100, 2, QStringLiteral("%"), 0.5);
}

void reportStartup(const Results &results)
{
    if (results.programStartup.empty() || results.bareStartup.empty()) {
        reportMissing(QStringLiteral("x11_startup_delta_ms"), QStringLiteral("ms"), 200, QStringLiteral("no start measured"));
        reportMissing(QStringLiteral("x11_rss_startup_delta_mb"), QStringLiteral("MB"), 40, QStringLiteral("no start measured"));
        return;
    }
    note(QStringLiteral("x11_startup_delta_ms: medians %1 ms (program) and %2 ms (bare box), 10,000 characters")
             .arg(median(results.programStartup), 0, 'f', 0).arg(median(results.bareStartup), 0, 'f', 0));
    reportRow(QStringLiteral("x11_startup_delta_ms"), median(results.programStartup) - median(results.bareStartup), 0,
              QStringLiteral("ms"), 200);
    note(QStringLiteral("x11_rss_startup_delta_mb: medians %1 MB (program) and %2 MB (bare box)")
             .arg(median(results.programRss), 0, 'f', 1).arg(median(results.bareRss), 0, 'f', 1));
    reportRow(QStringLiteral("x11_rss_startup_delta_mb"), median(results.programRss) - median(results.bareRss), 1,
              QStringLiteral("MB"), 40);
}
} // namespace

int main(int argc, char **argv)
{
    const CpuPlan cpus = keepToOneCpu(); // before any thread: the threads and processes started later inherit it
    QCoreApplication app(argc, argv);
    const QStringList metrics{QStringLiteral("typing_cpu_10k_ratio"), QStringLiteral("typing_cpu_100k_ratio"),
                              QStringLiteral("typing_cpu_1m_ratio"), QStringLiteral("typing_cpu_10k_over_writes_ratio"),
                              QStringLiteral("typing_cpu_100k_over_writes_ratio"), QStringLiteral("typing_cpu_1m_over_writes_ratio"),
                              QStringLiteral("key_to_screen_10k_p95_over_bare_ms"), QStringLiteral("key_to_screen_100k_p95_over_bare_ms"),
                              QStringLiteral("key_to_screen_1m_p95_over_bare_ms"), QStringLiteral("typing_fsync_per_key"),
                              QStringLiteral("autosave_lag_ms"), QStringLiteral("x11_startup_delta_ms"),
                              QStringLiteral("x11_rss_startup_delta_mb"), QStringLiteral("x11_idle_cpu_pct")};
    XSession session;
    QString error;
    if (!session.start(&error)) {
        for (const QString &metric : metrics)
            reportMissing(metric, QStringLiteral("-"), 0, error);
        return 0;
    }
    XClient screen;
    screen.connect(session.display());
    // On the disk of the build folder, as an author's program directory is on a disk, not in memory.
    const QString runs = QCoreApplication::applicationDirPath() + QStringLiteral("/desktop-runs");
    note(QStringLiteral("desktop benchmarks on %1, load %2").arg(session.display(), load()));

    Results results;
    benchTyping(session.display(), screen, runs, cpus, results);
    if (results.lagMeasured)
        reportRow(QStringLiteral("autosave_lag_ms"), results.worstLagMs, 0, QStringLiteral("ms"), 100);
    else
        reportMissing(QStringLiteral("autosave_lag_ms"), QStringLiteral("ms"), 100, QStringLiteral("no typing run of the program"));
    reportStartup(results);
    if (qEnvironmentVariableIsSet("AURVANE_DESKTOP_SIZES"))
        return 0;
    benchFsyncs(session.display(), screen, runs);
    benchIdle(session.display(), screen, runs);
    note(QStringLiteral("desktop benchmarks done, load %1").arg(load()));
    QDir(runs).removeRecursively();
    return 0;
}
