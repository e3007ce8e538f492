#include "widgets/bundled_assets.h"

#include "widgets/textured_background.h"

#include <QPixmap>
#include <QWidget>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

namespace aurvane {

void registerBundledAssets()
{
    static const bool registered = [] {
        registerAssetsResource();
        return true;
    }();
    Q_UNUSED(registered);
}

void applyGoldenTexture(QWidget *window)
{
    registerBundledAssets();
    QPalette texture = window->palette();
    const QPixmap tile(QStringLiteral(":/images/texture.jpg"));
    texture.setBrush(QPalette::Window, tile.isNull() ? QBrush(QColor(214, 178, 92)) : QBrush(tile));
    window->setPalette(texture); // children that fill with the window's brush still use it
    if (tile.isNull())
        window->setAutoFillBackground(true); // a plain colour
    else
        new TexturedBackground(window, tile);
}

} // namespace aurvane
