/*
 * Drives one contestant of the desktop benchmarks, either the real program or the bare text box
 * with or without extra writes, as a separate process on an X display. stage() must run before
 * startAndWaitMapped(), since it lays down the files the process opens and keeps the chapter text
 * that holdsTyped() later compares with. Windows are looked up by title, and without a wrapper by
 * process id too. holdsTyped() ends a bare box, so it belongs after the last measurement.
 */
#include "desktop_subject.h"

#include "program_environment.h"

#include "platform/text_codec.h"
#include "staged_data.h"
#include "timing.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace aurvane::bench {
namespace {
constexpr int kMapTimeoutMs = 60'000;
constexpr uint32_t kKeysymF2 = 0xffbf;

QString chapterFile(const QString &dir)
{
    return dir + QStringLiteral("/chapter.txt");
}
} // namespace

// The comma expression creates runsFolder before m_dir is built, because QTemporaryDir does not
// create missing parents.
DesktopSubject::DesktopSubject(Kind kind, const QString &display, const QString &runsFolder)
    : m_kind(kind)
    , m_dir((QDir().mkpath(runsFolder), runsFolder + QStringLiteral("/run-XXXXXX")))
{
    QProcessEnvironment env = programEnvironment(QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

DesktopSubject::~DesktopSubject()
{
    stop();
}

QString DesktopSubject::name() const
{
    switch (m_kind) {
    case Kind::Program: return QStringLiteral("program");
    case Kind::BareBox: return QStringLiteral("bare box");
    case Kind::BareBoxWithWrites: return QStringLiteral("bare box with the writes");
    }
    return {};
}

bool DesktopSubject::stage(const QString &chapterText)
{
    m_chapterText = chapterText;
    if (!m_dir.isValid())
        return false;
    if (m_kind != Kind::Program) {
        QFile file(chapterFile(m_dir.path()));
        return file.open(QIODevice::WriteOnly) && file.write(toDiskText(chapterText)) >= 0;
    }
    // The staged text becomes the first of 20 chapters; the rest share a filler of about 3,000
    // characters.
    return QFile::copy(QStringLiteral(AURVANE_PROGRAM_PATH), m_dir.filePath(QStringLiteral("aurvane")))
           && createChapterDatabase(m_dir.path(), chapterList(20, chapterText, 3'000));
}

QString DesktopSubject::windowTitle() const
{
    return m_kind == Kind::Program ? QStringLiteral("码字窗口") : QStringLiteral("参照文本框");
}

std::optional<double> DesktopSubject::startAndWaitMapped(XClient &screen, const QStringList &wrapper)
{
    const QString executable = m_kind == Kind::Program ? m_dir.filePath(QStringLiteral("aurvane"))
                                                       : QStringLiteral(AURVANE_BARE_TEXT_BOX_PATH);
    // The command line grows from the wrapper: {strace, -f} for the bare box with writes becomes
    // strace -f, the executable, the chapter file, --with-writes. Without a wrapper, takeFirst()
    // yields the executable itself.
    QStringList arguments = wrapper;
    arguments.append(executable);
    if (m_kind != Kind::Program)
        arguments.append(chapterFile(m_dir.path()));
    if (m_kind == Kind::BareBoxWithWrites)
        arguments.append(QStringLiteral("--with-writes"));
    const QString program = arguments.takeFirst();
    if (m_startCpus) {
        const cpu_set_t cpus = *m_startCpus;
        // Runs in the child between fork and exec, so the program is bound from its first
        // instruction; pid 0 means the calling process.
        m_process.setChildProcessModifier([cpus] { ::sched_setaffinity(0, sizeof cpus, &cpus); });
    }
    const auto start = Clock::now();
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return std::nullopt;
    // Under a wrapper the window belongs to a child process: it is found by its title alone.
    const qint64 owner = wrapper.isEmpty() ? m_process.processId() : 0;
    while (elapsedNs(start) < kMapTimeoutMs * 1e6) {
        if (screen.isWindowMapped(windowTitle(), owner))
            return elapsedNs(start) / 1e6;
        if (m_process.state() == QProcess::NotRunning)
            return std::nullopt;
        QThread::usleep(500);
    }
    return std::nullopt;
}

void DesktopSubject::keepToCpu(int cpu) const
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid());
    // Linux binds threads, not whole processes, so each listed thread is set; a thread started
    // later inherits the mask of its creator.
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ::sched_setaffinity(pid_t(task.toInt()), sizeof one, &one);
}

uint32_t DesktopSubject::window(XClient &screen) const
{
    return screen.mappedWindow(windowTitle(), m_process.processId());
}

QString DesktopSubject::autoSaveFile() const
{
    return m_kind == Kind::Program ? m_dir.filePath(QStringLiteral("自动保存/自动保存文件【勿删】.txt")) : QString();
}

bool DesktopSubject::holdsTyped(XClient &screen, const QString &typed)
{
    const QString expected = m_chapterText + typed;
    if (m_kind == Kind::Program) {
        // The program saves on its own timer, so the save for the last key must have happened
        // before this call. A missing file compares as empty text.
        QFile saved(autoSaveFile());
        const QString held = saved.open(QIODevice::ReadOnly) ? fromDiskText(saved.readAll()) : QString();
        if (held != expected)
            qWarning("  the auto-save file ends with \"%s\", expected \"%s\"", qPrintable(held.right(40)), qPrintable(expected.right(40)));
        return held == expected;
    }
    // F2 makes the bare box write how many characters it holds, and end.
    const QString countPath = chapterFile(m_dir.path()) + QStringLiteral(".count");
    screen.typeKey(kKeysymF2);
    m_process.waitForFinished(10'000);
    QFile count(countPath);
    // Both sides count UTF-16 units, a line break being one, so the sizes compare directly.
    return count.open(QIODevice::ReadOnly) && count.readAll().toLongLong() == expected.size();
}

void DesktopSubject::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A wrapper (strace) would let its child run on: the children go first.
    const qint64 pid = m_process.processId();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            // The list can end in a space, which splits off an empty item read as 0; kill() with
            // pid 0 would signal the benchmark's own process group.
            if (child.toLongLong() > 0)
                ::kill(pid_t(child.toLongLong()), SIGKILL);
        }
    }
    m_process.kill();
    // Waiting reaps the process before the destructor goes on to delete its folder.
    m_process.waitForFinished(10'000);
}

} // namespace aurvane::bench
