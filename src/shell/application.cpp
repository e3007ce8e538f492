#include "shell/application.h"

#include "platform/gui/font_fallback.h"
#include "shell/startup_sequence.h"

#include <QApplication>

#include <unistd.h>

namespace aurvane {

int runApplication(int argc, char **argv)
{
    // The browser engine refuses to start its sandbox as root; an author running as root still gets pages.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Aurvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    installFontFallbacks();

    StartupSequence startup;
    int exitCode = 0;
    QObject::connect(&startup, &StartupSequence::failed, &app, [&exitCode] {
        exitCode = 1;
        QCoreApplication::exit(1);
    });
    QObject::connect(&startup, &StartupSequence::finished, &app, [] { QCoreApplication::exit(0); });
    startup.start();
    const int loopCode = app.exec();
    return exitCode != 0 ? exitCode : loopCode;
}

} // namespace aurvane
