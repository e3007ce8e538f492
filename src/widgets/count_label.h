#pragma once

#include <QColor>
#include <QHash>
#include <QLabel>
#include <QPixmap>

#include <utility>

namespace aurvane {

// A one-line plain-text label that is repainted at every keystroke (the live count). A QLabel lays its
// text out anew for each paint and, being see-through, makes its window paint the background beneath
// it first. This one is opaque: it fills its own background with the window's brush and draws each
// character from a picture made the first time it is needed, so a new count costs two small copies.
class CountLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CountLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A character drawn `offset` (under a pixel) from the picture's left edge.
    const QPixmap &glyph(QChar character, qreal offset);

    using GlyphKey = std::pair<QChar, qreal>;
    QHash<GlyphKey, QPixmap> m_glyphs; // drawn with the current font, colour and pixel ratio
    QColor m_glyphColour;
};

} // namespace aurvane
