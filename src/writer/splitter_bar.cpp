/*
 * Paints a vertical bar and turns a left-button drag into proposed positions: the press stores
 * where inside the bar it was grabbed, a move subtracts that from the pointer's place in the
 * parent, and the release ends the drag. The bar does not move itself.
 */
#include "writer/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

namespace aurvane {

SplitterBar::SplitterBar(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SplitterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect bar = rect();
    painter.fillRect(bar, QColor(196, 160, 76, 150));
    painter.setPen(QColor(255, 240, 200, 200));
    painter.drawLine(bar.topLeft(), bar.bottomLeft());
    painter.setPen(QColor(120, 90, 30, 200));
    painter.drawLine(bar.topRight(), bar.bottomRight());
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabOffset = qRound(event->position().x());
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grabOffset < 0)
        return;
    // Parent coordinates hold while the bar is moved under the pointer: grabbed 3 px in, a pointer
    // at 203 proposes 200.
    const int parentX = mapToParent(event->position().toPoint()).x();
    Q_EMIT positionProposed(parentX - m_grabOffset);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabOffset = -1;
}

} // namespace aurvane
