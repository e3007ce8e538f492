#include "widgets/transparent_label.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace aurvane {

TransparentLabel::TransparentLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextFormat(Qt::PlainText);
}

void TransparentLabel::setTextColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor TransparentLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void TransparentLabel::shrinkFontToFit()
{
    QFont f = font();
    while (f.pixelSize() > 6 && QFontMetrics(f).horizontalAdvance(text()) > width())
        f.setPixelSize(f.pixelSize() - 1);
    setFont(f);
}

void TransparentLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed();
    QLabel::mousePressEvent(event);
}

} // namespace aurvane
