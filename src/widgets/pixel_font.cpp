#include "widgets/pixel_font.h"

#include <QGuiApplication>

namespace aurvane {

QFont pixelFont(int pixelSize, QFont::Weight weight, const QString &family)
{
    QFont font = QGuiApplication::font();
    if (!family.isEmpty()) {
        // Keep the default families behind the named face so a missing face still finds Chinese glyphs.
        QStringList families = font.families();
        families.prepend(family);
        font.setFamilies(families);
    }
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace aurvane
