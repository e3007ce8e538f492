/*
 * Runs the real executable as a child process in a staged folder and measures it from outside. The
 * constructor only prepares the environment and paths; stage() must put the executable and
 * database in place before startAndWaitReady() launches it. The child announces itself through a
 * ready file, which is polled here. readProcessFigures() stands apart: it takes a pid and parses
 * /proc text, so it must be called while the process still runs.
 */
#include "program_run.h"

#include "program_environment.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <chrono>

namespace aurvane::bench {
namespace {
QString readyPath(const QString &dir)
{
    return dir + QStringLiteral("/ready.txt");
}

// Skips blanks after the key and reads the digits that follow, so "VmHWM:  5120 kB" gives 5120. A
// missing key gives -1, a key without digits 0.
qint64 fieldAfter(const QByteArray &text, QByteArrayView key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return -1;
    qsizetype begin = at + key.size();
    while (begin < text.size() && (text.at(begin) == ' ' || text.at(begin) == '\t'))
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
        ++end;
    return text.mid(begin, end - begin).toLongLong();
}

QByteArray readProc(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

ProgramRun::ProgramRun()
{
    QProcessEnvironment env = programEnvironment(QStringLiteral("offscreen"));
    env.insert(QStringLiteral("AURVANE_REPORT_READY"), readyPath(m_dir.path()));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir.path());
    // Output goes nowhere, so that it cannot count as written bytes.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setProgram(m_dir.file(QStringLiteral("aurvane")));
}

ProgramRun::~ProgramRun()
{
    stop();
}

bool ProgramRun::stage(const QList<ChapterRecord> &chapters)
{
    const QString target = m_dir.file(QStringLiteral("aurvane"));
    // QFile::copy does not overwrite, so a second stage() on the same object returns false.
    return m_dir.isValid() && QFile::copy(QStringLiteral(AURVANE_PROGRAM_PATH), target)
           && createChapterDatabase(m_dir.path(), chapters);
}

std::optional<double> ProgramRun::startAndWaitReady(int timeoutMs)
{
    // A stamp left by an earlier start would end the wait at once with a wrong time.
    QFile::remove(readyPath(m_dir.path()));
    const auto start = std::chrono::steady_clock::now();
    m_process.start();
    if (!m_process.waitForStarted())
        return std::nullopt;
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        QFile ready(readyPath(m_dir.path()));
        if (ready.open(QIODevice::ReadOnly)) {
            // The file holds a steady-clock stamp in nanoseconds, comparable with start. An empty
            // file gives 0 and is polled again.
            const qint64 readyNs = ready.readAll().trimmed().toLongLong();
            if (readyNs > 0)
                return double(readyNs - std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
        }
        // Serves both as the 1 ms pause between polls and as the check for an early exit.
        if (m_process.waitForFinished(1))
            return std::nullopt;
    }
    return std::nullopt;
}

void ProgramRun::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10'000);
}

std::optional<ProcessFigures> readProcessFigures(qint64 pid)
{
    const QByteArray status = readProc(pid, "status");
    const QByteArray stat = readProc(pid, "stat");
    const QByteArray io = readProc(pid, "io");
    if (status.isEmpty() || stat.isEmpty() || io.isEmpty())
        return std::nullopt;
    ProcessFigures figures;
    figures.peakResidentKb = fieldAfter(status, "VmHWM:");
    // Fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // The list begins at field 3, so field n is at index n - 3: utime at 11, stime at 12.
    figures.cpuTicks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            figures.cpuNs += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    // The newline ties the key to a line start, as cancelled_write_bytes: ends in the same words.
    figures.writeBytes = fieldAfter(io, "\nwrite_bytes:");
    figures.writeChars = fieldAfter(io, "wchar:");
    return figures;
}

} // namespace aurvane::bench
