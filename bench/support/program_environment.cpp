/*
 * Builds the environment handed to benchmarked child processes, copying the current one and
 * overriding what would make runs differ.
 */
#include "program_environment.h"

#include <QDir>
#include <QFile>

namespace aurvane::bench {

QProcessEnvironment programEnvironment(const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    const QString runtime = QDir::tempPath() + QStringLiteral("/aurvane-bench-runtime");
    QDir().mkpath(runtime);
    // XDG_RUNTIME_DIR must be open to its owner alone; mkpath accepts an existing folder, so the
    // mode is set each time.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

} // namespace aurvane::bench
