/*
 * Draws the label's text cut in the middle to the present width; painting and shownText() measure
 * with one rectangle, so they agree.
 */
#include "pages/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace aurvane {

namespace {
QRect textArea(const QLabel *label)
{
    const int margin = label->margin();
    return label->contentsRect().adjusted(margin, margin, -margin, -margin);
}
} // namespace

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea(this).width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The style greys the text when disabled, and visualAlignment() mirrors it in right-to-left
    // layouts.
    style()->drawItemText(&painter, textArea(this), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace aurvane
