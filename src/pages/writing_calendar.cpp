/*
 * Draws a day history as a grid of shaded squares and answers hovering with a tooltip. Painting
 * and hovering agree because they share one mapping: firstDay() fixes the top left square,
 * cellRect() turns a day into its square and dayAt() turns a point back into a day. The range ends
 * at the history's own today(), and setHistory() swaps the data and asks for a repaint.
 */
#include "pages/writing_calendar.h"

#include "widgets/day_texts.h"
#include "storage/writing_day.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace aurvane {
namespace {
constexpr int kStep = WritingCalendar::kCell + WritingCalendar::kGap;
// Indexed by shade(), so there must be an entry for each of its results, 0 to 4.
const QColor kShades[] = {QColor(235, 237, 240), QColor(198, 228, 139), QColor(123, 201, 111),
                          QColor(35, 154, 59), QColor(25, 97, 39)};
} // namespace

WritingCalendar::WritingCalendar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("日历"));
    // No gap follows the last column or row: 26 * 11 - 2 = 284 wide, 7 * 11 - 2 = 75 high.
    setFixedSize(kWeeks * kStep - kGap, 7 * kStep - kGap);
}

void WritingCalendar::setHistory(const DayHistory &history, qint64 goal)
{
    m_history = history;
    m_goal = goal;
    update();
}

QDate WritingCalendar::firstDay() const
{
    return weekStart(m_history.today()).addDays(-7 * (kWeeks - 1));
}

QDate WritingCalendar::dayAt(QPoint position) const
{
    // Points in a gap belong to no day: x = 20 leaves 20 % 11 = 9, just past a cell's pixels 0 to
    // 8. Negatives go first, since -1 / 11 would round to column 0.
    if (position.x() < 0 || position.y() < 0 || position.x() % kStep >= kCell || position.y() % kStep >= kCell)
        return {};
    const int week = position.x() / kStep;
    const int weekday = position.y() / kStep;
    if (week >= kWeeks || weekday >= 7)
        return {};
    const QDate day = firstDay().addDays(7 * week + weekday);
    return day <= m_history.today() ? day : QDate();
}

QRect WritingCalendar::cellRect(QDate day) const
{
    const qint64 offset = firstDay().daysTo(day);
    if (offset < 0 || day > m_history.today())
        return {};
    // Day 10 after the first lands in column 1, row 3, at x = 11, y = 33.
    return QRect(int(offset / 7) * kStep, int(offset % 7) * kStep, kCell, kCell);
}

int WritingCalendar::shade(QDate day) const
{
    const DayFigures figures = m_history.day(day);
    // A goal recorded with the day wins over the general one.
    const qint64 goal = figures.goal > 0 ? figures.goal : m_goal;
    if (figures.netChars <= 0)
        return 0;
    if (goal <= 0)
        return 2;
    if (figures.netChars >= 2 * goal)
        return 4;
    if (figures.netChars >= goal)
        return 3;
    // Doubling avoids the rounding of goal / 2: with a goal of 5, 2 characters give shade 1 and 3
    // give shade 2.
    return figures.netChars * 2 >= goal ? 2 : 1;
}

bool WritingCalendar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QDate day = dayAt(help->pos());
        if (day.isValid())
            QToolTip::showText(help->globalPos(), dayTooltip(m_history.day(day)), this, cellRect(day));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void WritingCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (QDate day = firstDay(); day <= m_history.today(); day = day.addDays(1))
        painter.fillRect(cellRect(day), kShades[shade(day)]);
    // Today framed, so the author finds the running day.
    painter.setPen(QColor(120, 60, 0));
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is shrunk
    // by one to stay within the cell.
    painter.drawRect(cellRect(m_history.today()).adjusted(0, 0, -1, -1));
}

} // namespace aurvane
