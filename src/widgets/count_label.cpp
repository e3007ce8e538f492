#include "widgets/count_label.h"

#include <QEvent>
#include <QFontMetricsF>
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

void CountLabel::changeEvent(QEvent *event)
{
    // A new colour or brush is seen when a picture is asked for; a new font must be told.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_glyphs.clear();
        m_advances.clear();
    }
    QLabel::changeEvent(event);
}

qreal CountLabel::advance(QChar character)
{
    auto found = m_advances.constFind(character);
    if (found == m_advances.constEnd())
        found = m_advances.insert(character, QFontMetricsF(font()).horizontalAdvance(character));
    return *found;
}

void CountLabel::showText(const QString &text)
{
    const QString old = this->text();
    if (text == old)
        return;
    qsizetype same = 0;
    while (same < old.size() && same < text.size() && old[same] == text[same])
        ++same;
    qreal x = contentsRect().left();
    for (qsizetype i = 0; i < same; ++i)
        x += advance(old[i]);
    // QLabel::setText() would mark the whole label; the characters before `same` stay where they are.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    QLabel::setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const int from = int(std::floor(x));
    update(QRect(from, 0, width() - from, height()));
}

const QPixmap &CountLabel::glyph(QChar character, qreal offset, QRgb colour, qreal ratio)
{
    if (!qFuzzyCompare(m_glyphRatio, ratio)) {
        m_glyphs.clear(); // the window moved to a screen of another pixel ratio
        m_glyphRatio = ratio;
    }
    const GlyphKey key{character, offset, colour};
    auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.constEnd())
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
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(QRectF(offset, 0, size.width() - offset, size.height()),
                         int(Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask)), text);
    }
    return *m_glyphs.insert(key, picture);
}

const QPixmap &CountLabel::background(qreal ratio)
{
    const QBrush brush = palette().brush(backgroundRole());
    if (m_background.isNull() || brush != m_backgroundBrush || geometry() != m_backgroundGeometry
        || !qFuzzyCompare(m_background.devicePixelRatioF(), ratio)) {
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        QPainter painter(&m_background);
        // Aligned as the window would lay it, so a texture meets its neighbours.
        painter.setBrushOrigin(-pos());
        painter.fillRect(rect(), brush);
        m_backgroundBrush = brush;
        m_backgroundGeometry = geometry();
    }
    return m_background;
}

void CountLabel::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    const QPixmap &under = background(ratio);
    painter.drawPixmap(dirty, under, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    const QRect area = contentsRect();
    // The colour follows the window's state (active, inactive, disabled) as a label's does.
    const QRgb colour = palette().color(foregroundRole()).rgba();
    // Advances are fractional: a character's picture is made for the fraction of a pixel it starts
    // at, as a laid-out line would draw it there.
    qreal x = area.left();
    for (QChar character : text()) {
        if (x > area.right() || x > dirty.right())
            break;
        const qreal whole = std::floor(x);
        const QPixmap &picture = glyph(character, x - whole, colour, ratio);
        // A picture reaching into the repainted part is drawn whole, clipped: its pixels come out as
        // in a repaint of the whole label.
        if (whole + picture.width() / ratio > dirty.left())
            painter.drawPixmap(int(whole), area.top(), picture);
        x += advance(character);
    }
}

} // namespace aurvane
