#include "widgets/count_label.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace aurvane {

CountLabel::CountLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Nothing beneath needs painting first: the label covers its rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CountLabel::showText(const QString &text)
{
    const QString old = this->text();
    if (text == old)
        return;
    const qsizetype same = GlyphLine::samePrefix(old, text);
    m_line.setFont(font());
    const qreal x = contentsRect().left() + m_line.width(QStringView(old).first(same));
    // QLabel::setText() would mark the whole label; the characters before `same` stay where they are.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QLabel::setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const int from = int(std::floor(x));
    update(QRect(from, 0, width() - from, height()));
}

void CountLabel::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    m_background.draw(painter, *this, dirty);
    const QRect area = contentsRect();
    m_line.setFont(font());
    m_line.setBox(area.height(), alignment());
    // The colour follows the window's state (active, inactive, disabled) as a label's does.
    m_line.draw(painter, area.left(), area.top(), text(), palette().color(foregroundRole()).rgba(), ratio, dirty.left(),
                qMin(area.right(), dirty.right()));
}

} // namespace aurvane
