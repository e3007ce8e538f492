/*
 * Draws a button from one of two pictures, chosen at each paint by the hover and pressed state.
 * The enter and leave handlers record the hover and request a repaint; paintEvent() then asks
 * isHighlighted() which picture applies. The highlighted one is loaded on first demand.
 */
#include "widgets/picture_button.h"

#include "widgets/bundled_assets.h"

#include <QEnterEvent>
#include <QPainter>

namespace aurvane {

PictureButton::PictureButton(const QString &normal, const QString &highlighted, QWidget *parent)
    : QAbstractButton(parent)
{
    registerBundledAssets();
    m_normal = QPixmap(normal);
    m_highlightedFile = highlighted;
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setHandCursor(bool hand)
{
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

const QPixmap &PictureButton::highlightedPicture() const
{
    if (!m_highlightedRead) {
        // Set before loading, so a file that cannot be read is tried only once and the picture
        // stays null.
        m_highlightedRead = true;
        if (!m_highlightedFile.isEmpty())
            m_highlighted = QPixmap(m_highlightedFile);
    }
    return m_highlighted;
}

bool PictureButton::isHighlighted() const
{
    // The state is tested first, so the file is not read here until the button is hovered or
    // pressed. A null picture keeps the normal one showing.
    return (m_hovered || isDown()) && !highlightedPicture().isNull();
}

QSize PictureButton::sizeHint() const
{
    return m_normal.size();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = isHighlighted() ? highlightedPicture() : m_normal;
    // The picture keeps its own size and sits in the middle of a larger button.
    const QPoint topLeft((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    painter.drawPixmap(topLeft, picture);
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace aurvane
