/*
 * Gives a widget its background from a cached pixmap instead of filling with the brush at each
 * repaint. draw() gets the cache from picture(), which repaints it only when something it depends
 * on has changed, and copies just the dirty part.
 */
#include "widgets/covered_background.h"

#include <QPainter>
#include <QWidget>

namespace aurvane {

const QPixmap &CoveredBackground::picture(const QWidget &widget, qreal ratio)
{
    const QBrush brush = widget.palette().brush(widget.backgroundRole());
    // Position matters as well as size: a move shifts the brush origin, so the old picture would
    // no longer line up.
    if (m_picture.isNull() || brush != m_brush || widget.geometry() != m_geometry
        || !qFuzzyCompare(m_picture.devicePixelRatioF(), ratio)) {
        m_picture = QPixmap(widget.size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        QPainter painter(&m_picture);
        // Aligned as the window would lay it, so a texture meets its neighbours.
        painter.setBrushOrigin(-widget.pos());
        painter.fillRect(widget.rect(), brush);
        m_brush = brush;
        m_geometry = widget.geometry();
    }
    return m_picture;
}

void CoveredBackground::draw(QPainter &painter, const QWidget &widget, const QRect &dirty)
{
    // The source rectangle is in device pixels: at ratio 2, a dirty x of 10 reads from 20.
    const qreal ratio = widget.devicePixelRatioF();
    painter.drawPixmap(dirty, picture(widget, ratio),
                       QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

} // namespace aurvane
