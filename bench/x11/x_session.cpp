/*
 * Brings up Xvfb and then openbox, moving on only when each one really answers. One XClient probe
 * serves both waits: its first connection shows that the server is ready, and the root window
 * property it then reads shows that the window manager has taken over. When start() fails,
 * whatever is already running stays up until the destructor ends it.
 */
#include "x_session.h"

#include "x_client.h"

#include <QFileInfo>
#include <QThread>

#include <csignal>

#include <sys/prctl.h>

namespace aurvane::bench {
namespace {
// Tests every 20 ms and once more after the last sleep, so 10'000 allows 501 tests. Time spent
// inside the condition is not counted, which makes the timeout a lower bound.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}
} // namespace

XSession::~XSession()
{
    // The window manager goes first, as it is a client of the server. Each process gets three
    // seconds to end by itself before it is killed.
    for (QProcess *process : {&m_manager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(3'000)) {
            process->kill();
            process->waitForFinished(3'000);
        }
    }
}

bool XSession::start(QString *error)
{
    // The server and the window manager end with the benchmark, also when it is killed.
    for (QProcess *process : {&m_server, &m_manager})
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // A socket or a lock file marks a number as taken: with either present for 90, the search
    // moves on to 91.
    int number = 90;
    while (number < 200
           && (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
               || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))))
        ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                            QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server.waitForStarted()) {
        *error = QStringLiteral("Xvfb did not start (scripts/install-deps.sh bench installs it)");
        return false;
    }
    XClient probe;
    // waitForStarted only tells that the process runs; the server opens its socket some time
    // later.
    if (!waitFor([&] { return probe.connect(m_display); }, 10'000)) {
        *error = QStringLiteral("Xvfb on %1 accepted no connection").arg(m_display);
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the window manager's environment gets the new display; the benchmark's own stays as it
    // was.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager.setProcessEnvironment(env);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_manager.waitForStarted() || !waitFor([&] { return probe.hasWindowManager(); }, 10'000)) {
        *error = QStringLiteral("openbox did not take the screen (scripts/install-deps.sh bench installs it)");
        return false;
    }
    return true;
}

} // namespace aurvane::bench
