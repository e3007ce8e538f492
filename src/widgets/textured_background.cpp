#include "widgets/textured_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace aurvane {
namespace {
// A block about 500 pixels square: a few copies cover any dirty rectangle, in under 1 MB.
constexpr int kBlockEdge = 500;
} // namespace

TexturedBackground::TexturedBackground(QWidget *window, const QPixmap &tile)
    : QObject(window)
    , m_window(window)
{
    const int across = qMax(1, kBlockEdge / qMax(1, tile.width()));
    const int down = qMax(1, kBlockEdge / qMax(1, tile.height()));
    m_block = QPixmap(tile.width() * across, tile.height() * down);
    {
        QPainter painter(&m_block);
        painter.drawTiledPixmap(m_block.rect(), tile);
    }
    window->setAutoFillBackground(false);
    window->setAttribute(Qt::WA_OpaquePaintEvent); // no fill before the paint event: this paints it
    window->installEventFilter(this);
}

bool TexturedBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Paint)
        return false;
    const QSize block = m_block.size();
    QPainter painter(m_window);
    for (const QRect &dirty : static_cast<QPaintEvent *>(event)->region()) {
        const int firstColumn = dirty.left() / block.width();
        const int firstRow = dirty.top() / block.height();
        for (int y = firstRow * block.height(); y <= dirty.bottom(); y += block.height()) {
            for (int x = firstColumn * block.width(); x <= dirty.right(); x += block.width()) {
                const QRect target = dirty.intersected(QRect(QPoint(x, y), block));
                // A plain rectangle as the clip: under a clip of several rectangles Qt gives up its
                // straight copy for the same threaded fill.
                painter.setClipRect(target);
                painter.drawPixmap(target, m_block, target.translated(-x, -y));
            }
        }
    }
    return false; // the window's own paint event still runs, over the background
}

} // namespace aurvane
