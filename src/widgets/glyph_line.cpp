#include "widgets/glyph_line.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace aurvane {

void GlyphLine::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_glyphs.clear();
    m_advances.clear();
}

void GlyphLine::setBox(int height, Qt::Alignment verticalAlignment)
{
    height = qMax(1, height);
    verticalAlignment &= Qt::AlignVertical_Mask;
    if (height == m_height && verticalAlignment == m_vertical)
        return;
    m_height = height;
    m_vertical = verticalAlignment;
    m_glyphs.clear();
}

qreal GlyphLine::advance(QChar character)
{
    auto found = m_advances.constFind(character);
    if (found == m_advances.constEnd())
        found = m_advances.insert(character, QFontMetricsF(m_font).horizontalAdvance(character));
    return *found;
}

qreal GlyphLine::width(QStringView text)
{
    qreal x = 0;
    for (QChar character : text)
        x += advance(character);
    return x;
}

qsizetype GlyphLine::samePrefix(QStringView before, QStringView after)
{
    qsizetype same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same])
        ++same;
    return same;
}

const QPixmap &GlyphLine::glyph(QChar character, qreal offset, QRgb colour, qreal ratio)
{
    if (!qFuzzyCompare(m_ratio, ratio)) {
        m_glyphs.clear(); // the window moved to a screen of another pixel ratio
        m_ratio = ratio;
    }
    const GlyphKey key{character, offset, colour};
    auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.constEnd())
        return *found;
    const QString text(character);
    // A pixel more than the advance and the offset: a glyph may reach past its advance.
    const QSize size(qMax(1, QFontMetrics(m_font).horizontalAdvance(text) + 2), m_height);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgba(colour));
        painter.drawText(QRectF(offset, 0, size.width() - offset, size.height()), int(Qt::AlignLeft | m_vertical), text);
    }
    return *m_glyphs.insert(key, picture);
}

qreal GlyphLine::draw(QPainter &painter, qreal left, int top, const QString &text, QRgb colour, qreal ratio, int fromX, int toX)
{
    qreal x = left;
    for (QChar character : text) {
        if (x > toX)
            break;
        const qreal step = advance(character);
        const qreal whole = std::floor(x);
        // A picture is its advance and two pixels wide: one wholly left of the part drawn is not looked
        // up (a key repaints a character or two; the pictures of the others stay out of the way).
        // One reaching into the part is drawn whole, clipped: its pixels come out as in a drawing of
        // the whole line.
        if (whole + step + 3 > fromX)
            painter.drawPixmap(int(whole), top, glyph(character, x - whole, colour, ratio));
        x += step;
    }
    return x;
}

} // namespace aurvane
