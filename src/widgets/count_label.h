#pragma once

#include "widgets/glyph_line.h"

#include <QBrush>
#include <QLabel>
#include <QPixmap>

namespace aurvane {

// A one-line plain-text label that is repainted at every keystroke (the live count). A QLabel lays its
// text out anew for each paint and, being see-through, makes its window paint the background beneath
// it first. This one is opaque: it copies its background from a picture of the window's brush under
// it, and draws its characters from pictures (GlyphLine), so a new count costs a few small copies. A
// new count repaints from its first changed character on.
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

private:
    // The window's brush as the window lays it under the label.
    const QPixmap &background(qreal ratio);

    GlyphLine m_line;
    QPixmap m_background;
    QBrush m_backgroundBrush;
    QRect m_backgroundGeometry;
};

} // namespace aurvane
