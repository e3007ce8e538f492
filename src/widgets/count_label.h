#pragma once

#include "widgets/covered_background.h"
#include "widgets/glyph_line.h"

#include <QLabel>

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
    GlyphLine m_line;
    CoveredBackground m_background;
};

} // namespace aurvane
