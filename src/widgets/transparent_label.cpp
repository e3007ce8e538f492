#include "widgets/transparent_label.h"

#include <algorithm>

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
    // The largest pixel size, down to 6, at which the text fits. Every size tried is a font engine
    // built anew, so the first guess scales the width at the given size, and steps finish it.
    QFont f = font();
    const int largest = f.pixelSize();
    const auto fits = [&](int size) {
        f.setPixelSize(size);
        return QFontMetrics(f).horizontalAdvance(text()) <= width();
    };
    if (largest <= 6) // a point-size font, or already the smallest
        return;
    if (fits(largest)) {
        f.setPixelSize(largest);
        setFont(f);
        return;
    }
    f.setPixelSize(largest);
    const int wide = QFontMetrics(f).horizontalAdvance(text());
    int size = std::clamp(int(qint64(largest) * width() / std::max(wide, 1)), 6, largest - 1);
    while (size < largest - 1 && fits(size + 1))
        ++size;
    while (size > 6 && !fits(size))
        --size;
    f.setPixelSize(size);
    setFont(f);
}

void TransparentLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed();
    QLabel::mousePressEvent(event);
}

} // namespace aurvane
