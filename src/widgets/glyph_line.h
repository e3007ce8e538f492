#pragma once

#include <QFont>
#include <QHash>
#include <QHashFunctions>
#include <QPixmap>
#include <QString>

class QPainter;

namespace aurvane {

// One line of plain text drawn from a picture per character, each made the first time it is needed:
// for a label repainted at every key, where laying the text out anew each time costs more than the
// rest of the repaint. Characters sit where a laid-out line puts them (fractional advances: a picture
// is made for the fraction of a pixel its character starts at), so the line looks as drawText() draws it.
class GlyphLine
{
public:
    // The font and the height of the line's box; the text is centred in it vertically (with
    // `verticalAlignment`) as drawText() would.
    void setFont(const QFont &font);
    void setBox(int height, Qt::Alignment verticalAlignment);

    // Draws `text` from `left` on the box's top `top`, skipping characters wholly left of `fromX` or
    // right of `toX`; returns where the line ends.
    qreal draw(QPainter &painter, qreal left, int top, const QString &text, QRgb colour, qreal ratio, int fromX, int toX);
    // The sum of the characters' advances: where the next character would start.
    qreal width(QStringView text);
    // How many characters at the start two texts share: a new figure repaints from there on.
    static qsizetype samePrefix(QStringView before, QStringView after);

private:
    const QPixmap &glyph(QChar character, qreal offset, QRgb colour, qreal ratio);
    qreal advance(QChar character);

    // Keyed by colour too: a window's active and inactive colours may differ, and it goes back and forth.
    struct GlyphKey {
        QChar character;
        qreal offset;
        QRgb colour;
        bool operator==(const GlyphKey &) const = default;
        friend size_t qHash(const GlyphKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.character, key.offset, key.colour);
        }
    };
    QFont m_font;
    int m_height = 1;
    Qt::Alignment m_vertical = Qt::AlignVCenter;
    QHash<GlyphKey, QPixmap> m_glyphs; // drawn with m_font, m_height and at m_ratio
    qreal m_ratio = 1;
    QHash<QChar, qreal> m_advances; // with m_font
};

} // namespace aurvane
