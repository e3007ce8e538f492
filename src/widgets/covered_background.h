#pragma once

#include <QBrush>
#include <QPixmap>
#include <QRect>

class QPainter;
class QWidget;

namespace aurvane {

// The window's background under a small widget, kept as a picture. A widget repainted at every key
// that draws this itself can be opaque: its repaint then leaves the window and the widget's
// neighbours alone instead of painting the window's texture beneath it first.
class CoveredBackground
{
public:
    // Fills `dirty` (in `widget`'s coordinates) with the widget's background brush, aligned as the
    // window lays it (the widget's parent is the window).
    void draw(QPainter &painter, const QWidget &widget, const QRect &dirty);

private:
    const QPixmap &picture(const QWidget &widget, qreal ratio);

    QPixmap m_picture;
    QBrush m_brush;
    QRect m_geometry;
};

} // namespace aurvane
