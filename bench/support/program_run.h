#pragma once

#include "staged_data.h"

#include <QProcess>

#include <optional>

namespace aurvane::bench {

// The real `aurvane` executable copied into a staged program directory with its chapter database,
// started offscreen; the program reports when its writing window is up (AURVANE_REPORT_READY).
class ProgramRun
{
public:
    ProgramRun();
    ~ProgramRun();

    // Copies the executable and writes the database; false when either failed.
    bool stage(const QList<ChapterRecord> &chapters);

    // Starts the program and waits for the writing window. Gives the nanoseconds from the start of
    // the process to that moment, or nothing on a timeout or an early exit.
    std::optional<double> startAndWaitReady(int timeoutMs = 60'000);
    qint64 pid() const { return m_process.processId(); }
    void stop();

private:
    StagedProgramDir m_dir{false};
    QProcess m_process;
};

// Figures of a running process from /proc.
struct ProcessFigures {
    qint64 peakResidentKb = 0; // VmHWM
    qint64 cpuTicks = 0;       // user + system, all threads
    qint64 cpuNs = 0;          // time on a CPU of the threads alive now, to the nanosecond (schedstat)
    qint64 writeBytes = 0;     // bytes sent to storage
    qint64 writeChars = 0;     // bytes passed to write calls of any kind (pipes and event fds included)
};
std::optional<ProcessFigures> readProcessFigures(qint64 pid);

} // namespace aurvane::bench
