/*
 * Works out streaks, the week's total and typing speed from day figures kept in a map by date. The
 * walks by calendar day read a date without a record as blank figures, while bestStreak goes
 * through the stored days alone and needs the map's date order.
 */
#include "storage/day_history.h"

#include "storage/writing_day.h"

namespace aurvane {

std::optional<qint64> typingSpeed(qint64 typedChars, qint64 activeSeconds)
{
    if (activeSeconds <= 0)
        return std::nullopt;
    // 1500 characters in 1800 seconds give 3000 an hour; fractions are dropped.
    return typedChars * 3600 / activeSeconds;
}

DayHistory::DayHistory(const QList<DayFigures> &days, QDate today)
    : m_today(today)
{
    for (const DayFigures &figures : days)
        m_days.insert(figures.day, figures);
}

DayFigures DayHistory::day(QDate date) const
{
    DayFigures figures = m_days.value(date);
    figures.day = date;
    return figures;
}

int DayHistory::currentStreak() const
{
    QDate date = m_today;
    if (!day(date).goalMet())
        date = date.addDays(-1);
    int streak = 0;
    // Ends at the first unmet day, so blank figures must not count as goalMet().
    while (day(date).goalMet()) {
        ++streak;
        date = date.addDays(-1);
    }
    return streak;
}

int DayHistory::bestStreak() const
{
    int best = 0;
    int run = 0;
    QDate previous;
    for (const DayFigures &figures : m_days) { // in date order
        if (!figures.goalMet()) {
            run = 0;
            continue;
        }
        // Goals met on the 1st, 2nd and 4th give runs of 1, 2 and 1.
        run = previous.isValid() && previous.addDays(1) == figures.day && run > 0 ? run + 1 : 1;
        previous = figures.day;
        best = qMax(best, run);
    }
    return best;
}

qint64 DayHistory::weekTotal() const
{
    qint64 total = 0;
    for (QDate date = weekStart(m_today); date <= m_today; date = date.addDays(1))
        total += m_days.value(date).netChars;
    return total;
}

std::optional<qint64> DayHistory::speedPerHour(int days) const
{
    qint64 typed = 0;
    qint64 seconds = 0;
    // With days at 7 this starts six days before today.
    for (QDate date = m_today.addDays(1 - days); date <= m_today; date = date.addDays(1)) {
        const DayFigures figures = m_days.value(date);
        typed += figures.typedChars;
        seconds += figures.activeSeconds;
    }
    return typingSpeed(typed, seconds);
}

} // namespace aurvane
