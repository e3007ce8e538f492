#include "widgets/today_progress.h"

#include "widgets/day_texts.h"

#include <QMouseEvent>
#include <QPainter>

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
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
}

void TodayProgress::setFigures(qint64 netChars, qint64 goal)
{
    if (netChars == m_net && goal == m_goal)
        return;
    m_net = netChars;
    m_goal = goal;
    update();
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
    return todayProgressText(m_net, m_goal);
}

void TodayProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int textHeight = height() - kBarHeight - 2;
    QRect textRect(0, 0, width(), textHeight);
    painter.setPen(Qt::black);
    QRect used;
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text(), &used);
    int x = used.right() + 5;
    if (goalMet()) {
        painter.setPen(kMetColour);
        painter.drawText(QRect(x, 0, width() - x, textHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("✓ 达成"));
        x += painter.fontMetrics().horizontalAdvance(QStringLiteral("✓ 达成")) + 5;
    }
    if (!m_problem.isEmpty()) {
        painter.setPen(Qt::red);
        painter.drawText(QRect(x, 0, width() - x, textHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("!"));
    }
    const QRect track(0, height() - kBarHeight, qMin(width(), kBarWidth), kBarHeight);
    painter.fillRect(track, kBarTrack);
    const double share = m_goal > 0 ? qBound(0.0, double(m_net) / double(m_goal), 1.0) : 0.0;
    painter.fillRect(QRect(track.topLeft(), QSize(int(track.width() * share), kBarHeight)),
                     goalMet() ? kMetColour : kBarFill);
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
