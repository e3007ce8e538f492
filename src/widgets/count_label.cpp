#include "widgets/count_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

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

void CountLabel::changeEvent(QEvent *event)
{
    // A new colour is seen when a picture is asked for; a new font must be told.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_glyphs.clear();
    QLabel::changeEvent(event);
}

const QPixmap &CountLabel::glyph(QChar character, qreal offset)
{
    const qreal ratio = devicePixelRatioF();
    // The colour follows the window's state (active, inactive, disabled) as a label's does.
    const QColor colour = palette().color(foregroundRole());
    if (colour != m_glyphColour) {
        m_glyphs.clear();
        m_glyphColour = colour;
    }
    const GlyphKey key{character, offset};
    auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.constEnd() && qFuzzyCompare(found->devicePixelRatioF(), ratio))
        return *found;
    const QFontMetrics metrics(font());
    const QString text(character);
    // A pixel more than the advance and the offset: a glyph may reach past its advance.
    const QSize size(qMax(1, metrics.horizontalAdvance(text) + 2), qMax(1, contentsRect().height()));
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(font());
        painter.setPen(colour);
        painter.drawText(QRectF(offset, 0, size.width() - offset, size.height()),
                         int(Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask)), text);
    }
    return *m_glyphs.insert(key, picture);
}

void CountLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The window's own brush, aligned as the window would lay it, so a texture meets its neighbours.
    painter.setBrushOrigin(-pos());
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    const QRect area = contentsRect();
    // Advances are fractional: a character's picture is made for the fraction of a pixel it starts
    // at, as a laid-out line would draw it there.
    const QFontMetricsF metrics(font());
    qreal x = area.left();
    for (QChar character : text()) {
        if (x > area.right())
            break;
        const qreal whole = std::floor(x);
        painter.drawPixmap(int(whole), area.top(), glyph(character, x - whole));
        x += metrics.horizontalAdvance(character);
    }
}

} // namespace aurvane
