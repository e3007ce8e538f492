#pragma once

#include "x_client.h"

#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include <sched.h>

namespace aurvane::bench {

// One process a desktop benchmark types into: the real program in a program directory of its own,
// or the bare text box (the reference) with the same chapter text, alone or writing the files the
// program must write (contract_writes.h). All run on the virtual screen, with their files on the
// disk of the build folder.
class DesktopSubject
{
public:
    enum class Kind { Program, BareBox, BareBoxWithWrites };

    DesktopSubject(Kind kind, const QString &display, const QString &runsFolder);
    ~DesktopSubject();

    Kind kind() const { return m_kind; }
    QString name() const;

    // The program gets a chapter database whose first chapter holds the text (the one it opens
    // on); the bare box a chapter file with the same text.
    bool stage(const QString &chapterText);

    // Starts the process (under `wrapper`, a command such as strace, when given) and waits until
    // its window is viewable on the screen. Gives the milliseconds from the start to that moment.
    std::optional<double> startAndWaitMapped(XClient &screen, const QStringList &wrapper = {});
    // The CPUs the process starts on, when they should differ from the benchmark's own.
    void startOn(const cpu_set_t &cpus) { m_startCpus = cpus; }
    // Keeps every thread of the process, and so the threads it starts later, to `cpu`.
    void keepToCpu(int cpu) const;
    qint64 pid() const { return m_process.processId(); }
    // Its window on the screen (0 when it is not up).
    uint32_t window(XClient &screen) const;

    // The program's auto-save file (empty for the bare box).
    QString autoSaveFile() const;
    // Whether the subject holds the text it started with followed by `typed`.
    bool holdsTyped(XClient &screen, const QString &typed);

    void stop();

private:
    QString windowTitle() const;

    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_chapterText;
    std::optional<cpu_set_t> m_startCpus;
};

} // namespace aurvane::bench
