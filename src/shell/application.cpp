#include "shell/application.h"

#include "platform/file_io.h"
#include "platform/gui/chinese_locale.h"
#include "platform/gui/font_fallback.h"
#include "platform/gui/message_box.h"
#include "platform/instance_lock.h"
#include "platform/program_dir.h"
#include "shell/startup_sequence.h"
#include "shell/test_drivers.h"
#include "shell/replace_test_driver.h"
#include "shell/time_machine_test_driver.h"

#include <QApplication>

#include <chrono>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace aurvane {

int runApplication(int argc, char **argv)
{
#ifdef Q_OS_UNIX
    // The browser engine refuses to start its sandbox as root; an author running as root still gets pages.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#else
    // Windows: an administrator account runs the sandbox like any other, nothing to set.
#endif
    // No Qt::AA_ShareOpenGLContexts here: it would load OpenGL at every start. The browser engine sets
    // up the shared context when the first web page needs it (pages/browser_view_webengine.cpp).
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Aurvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontFallbacks();
    // Without the catalogs Qt's own menus and dialogs stay English; the program still works.
    if (const QStringList missing = installChineseLocale(); !missing.isEmpty())
        qWarning("Qt translations not found: %s", qPrintable(missing.join(QStringLiteral(", "))));
    installMessageDriver(); // only with AURVANE_TEST_MESSAGES set

    // Two copies on one program directory would overwrite each other's chapter and files. The copy
    // that comes second says so and ends before it reads or writes anything; where no lock file can
    // be made (a read-only folder) the program runs without one.
    InstanceLock lock;
    if (lock.acquire(programDir()) == InstanceLock::Outcome::HeldByOther) {
        showMessage(nullptr, secondCopyMessage(programDir()), MessageStyle::Exclamation);
        return 1;
    }

    StartupSequence startup;
    int exitCode = 0;
    QObject::connect(&startup, &StartupSequence::failed, &app, [&exitCode] {
        exitCode = 1;
        QCoreApplication::exit(1);
    });
    QObject::connect(&startup, &StartupSequence::finished, &app, [] { QCoreApplication::exit(0); });
    installTypist(startup); // only with AURVANE_TEST_TYPIST set
    installVersionStorm(startup); // only with AURVANE_TEST_VERSION_STORM set
    installReplaceStorm(startup); // only with AURVANE_TEST_REPLACE_STORM set
    // Benchmarks learn when the writing window is up: the monotonic clock in nanoseconds, only on request.
    if (const QString readyPath = qEnvironmentVariable("AURVANE_REPORT_READY"); !readyPath.isEmpty()) {
        QObject::connect(&startup, &StartupSequence::writingWindowReady, &app, [readyPath] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            const qint64 ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
            writeFileAtomically(readyPath, QByteArray::number(ns));
        });
    }
    startup.start();
    const int loopCode = app.exec();
    // Normally the main window's closing ran it already; a loop ended any other way (the session
    // ending) still leaves the files as a closed main window does.
    startup.shutDown();
    return exitCode != 0 ? exitCode : loopCode;
}

} // namespace aurvane
