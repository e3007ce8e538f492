#include "shell/application.h"

#include "platform/gui/font_fallback.h"

#include <QApplication>

namespace aurvane {

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontFallbacks();
    return app.exec();
}

} // namespace aurvane
