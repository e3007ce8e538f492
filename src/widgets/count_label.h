#pragma once

#include <QBrush>
#include <QHashFunctions>
#include <QHash>
#include <QLabel>
#include <QPixmap>


namespace aurvane {

// A one-line plain-text label that is repainted at every keystroke (the live count). A QLabel lays its
// text out anew for each paint and, being see-through, makes its window paint the background beneath
// it first. This one is opaque: it copies its background from a picture of the window's brush under
// it, and draws each character from a picture made the first time it is needed, so a new count costs
// a few small copies. A new count repaints from its first changed character on.
class CountLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CountLabel(const QString &text, QWidget *parent = nullptr);

    // As setText(), repainting only from the first character that differs: typing changes the last one
    // or two, and the rest of the label stays as it is on screen.
    void showText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A character in `colour`, drawn `offset` (under a pixel) from the picture's left edge.
    const QPixmap &glyph(QChar character, qreal offset, QRgb colour, qreal ratio);
    qreal advance(QChar character);
    // The window's brush as the window lays it under the label.
    const QPixmap &background(qreal ratio);

    // Keyed by colour too: the window's active and inactive colours may differ, and it goes back and forth.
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
    QHash<GlyphKey, QPixmap> m_glyphs; // drawn with the current font and at m_glyphRatio
    qreal m_glyphRatio = 1;
    QHash<QChar, qreal> m_advances;    // with the current font
    QPixmap m_background;
    QBrush m_backgroundBrush;
    QRect m_backgroundGeometry;
};

} // namespace aurvane
