#include "widgets/today_progress.h"

#include "widgets/day_texts.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace aurvane {
namespace {
constexpr int kBarHeight = 3;
constexpr int kBarWidth = 130;
const QColor kBarTrack(0, 0, 0, 40);
const QColor kBarFill(200, 90, 20);
const QColor kMetColour(20, 130, 40);
} // namespace

TodayProgress::TodayProgress(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("今日进度"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    m_text = todayProgressText(m_net, m_goal);
}

void TodayProgress::setFigures(qint64 netChars, qint64 goal)
{
    if (netChars == m_net && goal == m_goal)
        return;
    const QString before = m_text;
    const int fillBefore = barFill();
    const bool metBefore = goalMet();
    m_net = netChars;
    m_goal = goal;
    m_text = todayProgressText(m_net, m_goal);
    // A new figure changes the line from its first changed character on (the mark after it moves
    // with it) and the bar where its fill moved: at every key, the rest stays as it is on screen.
    const qsizetype same = GlyphLine::samePrefix(before, m_text);
    m_line.setFont(font());
    const qreal start = m_line.width(QStringView(before).first(same));
    const int from = int(std::floor(start));
    int to = width();
    if (before.size() == m_text.size() && goalMet() == metBefore) {
        // As long: the characters after the last changed one keep their places.
        qsizetype end = m_text.size();
        while (end > same && before[end - 1] == m_text[end - 1])
            --end;
        const qreal changedWidth = qMax(m_line.width(QStringView(before).sliced(same, end - same)),
                                        m_line.width(QStringView(m_text).sliced(same, end - same)));
        to = qMin(to, int(std::ceil(start + changedWidth)) + 2); // a glyph may reach two pixels past its advance
    }
    update(QRect(from, 0, to - from, textHeight()));
    if (barFill() != fillBefore || goalMet() != metBefore)
        update(barTrack());
}

int TodayProgress::textHeight() const
{
    return height() - kBarHeight - 2;
}

QRect TodayProgress::barTrack() const
{
    return QRect(0, height() - kBarHeight, qMin(width(), kBarWidth), kBarHeight);
}

int TodayProgress::barFill() const
{
    const double share = m_goal > 0 ? qBound(0.0, double(m_net) / double(m_goal), 1.0) : 0.0;
    return int(barTrack().width() * share);
}

void TodayProgress::setHint(const QString &hint)
{
    m_hint = hint;
    if (m_problem.isEmpty())
        setToolTip(hint);
}

void TodayProgress::setProblem(const QString &problem)
{
    m_problem = problem;
    setToolTip(problem.isEmpty() ? m_hint : QStringLiteral("日更记录没有保存：") + problem);
    update();
}

QString TodayProgress::text() const
{
    return m_text;
}

void TodayProgress::paintEvent(QPaintEvent *event)
{
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    m_background.draw(painter, *this, dirty);
    m_line.setFont(font());
    m_line.setBox(textHeight(), Qt::AlignVCenter);
    // Drawn from pictures of its characters: laying the line out anew at every key cost more than the
    // rest of the repaint. Each part starts where drawText() would put it after the one before.
    const auto drawPart = [&](qreal left, const QString &part, QColor colour) {
        const qreal end = m_line.draw(painter, left, 0, part, colour.rgba(), ratio, dirty.left(), dirty.right());
        return std::ceil(end) + 4; // right of drawText()'s bounding box, and a gap of 5
    };
    qreal x = drawPart(0, m_text, Qt::black);
    if (goalMet())
        x = drawPart(x, QStringLiteral("✓ 达成"), kMetColour);
    if (!m_problem.isEmpty())
        drawPart(x, QStringLiteral("!"), Qt::red);
    const QRect track = barTrack();
    if (!dirty.intersects(track))
        return;
    painter.fillRect(track, kBarTrack);
    painter.fillRect(QRect(track.topLeft(), QSize(barFill(), kBarHeight)), goalMet() ? kMetColour : kBarFill);
}

} // namespace aurvane

namespace aurvane {

void TodayProgress::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace aurvane
