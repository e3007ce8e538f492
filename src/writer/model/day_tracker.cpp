/*
 * Keeps one writing day's figures in memory and marks them as changed until the caller has stored
 * them. begin() must come first: it sets the baseline from which setNovelTotal() derives the net
 * growth, and the day's limits by which noteActivity() splits time. The caller fetches changed
 * days with unwritten() and calls markWritten() once they are stored.
 */
#include "writer/model/day_tracker.h"

#include "storage/writing_day.h"

namespace aurvane {

DayTracker::DayTracker(Clock clock)
    : m_clock(std::move(clock))
{
}

QDate DayTracker::dayNow(int dayStartHour) const
{
    return writingDayOf(now(), dayStartHour);
}

void DayTracker::begin(QDate day, int dayStartHour, qint64 novelTotal, const std::optional<DayFigures> &stored,
                       qint64 goal)
{
    if (hasBegun() && day != m_today.day) {
        m_previous = m_today;
        m_previousActiveMs = m_activeMs;
        m_previousDirty = m_todayDirty;
    }
    m_today = stored ? *stored : DayFigures{};
    m_today.day = day;
    m_todayDirty = !stored || m_today.goal != goal;
    m_today.goal = goal;
    // After a restart the stored net is what the novel had grown by; the day began that much lower.
    m_baseline = novelTotal - m_today.netChars;
    m_activeMs = m_today.activeSeconds * 1000;
    m_dayStartMs = writingDayStart(day, dayStartHour);
    m_dayEndMs = writingDayStart(day.addDays(1), dayStartHour);
}

bool DayTracker::dayIsOver() const
{
    const qint64 t = now();
    return t >= m_dayEndMs || t < m_dayStartMs;
}

void DayTracker::setNovelTotal(qint64 total)
{
    const qint64 net = total - m_baseline;
    if (net != m_today.netChars) {
        m_today.netChars = net;
        m_todayDirty = true;
    }
}

void DayTracker::rebase(qint64 total)
{
    // Keeps the net and moves the baseline: with a net of 300 and a recounted total of 9000 it
    // becomes 8700.
    m_baseline = total - m_today.netChars;
}

void DayTracker::setGoal(qint64 goal)
{
    if (goal != m_today.goal) {
        m_today.goal = goal;
        m_todayDirty = true;
    }
}

void DayTracker::addTyped(qint64 chars)
{
    if (chars > 0) {
        m_today.typedChars += chars;
        m_todayDirty = true;
    }
}

void DayTracker::addPasted(qint64 chars)
{
    if (chars > 0) {
        m_today.pastedChars += chars;
        m_todayDirty = true;
    }
}

void DayTracker::setActive(DayFigures &figures, qint64 activeMs)
{
    // Derived from the running milliseconds, so two stretches of 1500 ms make 3 seconds and no
    // remainder is lost between them.
    figures.activeSeconds = activeMs / 1000;
}

void DayTracker::noteActivity()
{
    const qint64 t = now();
    // The first call, a clock set back and a pause over the limit add no time; the next stretch is
    // measured from t.
    if (m_lastActivityMs && t >= *m_lastActivityMs && t - *m_lastActivityMs <= kLongestPauseMs) {
        const qint64 last = *m_lastActivityMs;
        if (last >= m_dayStartMs) {
            m_activeMs += t - last;
        } else if (t > m_dayStartMs) {
            // A stretch across the day's start: each day gets its own part.
            m_activeMs += t - m_dayStartMs;
            // With activity 30 s before the day's start and again 20 s after it, today gets 20 s
            // and the previous day 30 s, provided it is the calendar day just before.
            if (m_previous.day.isValid() && m_previous.day == m_today.day.addDays(-1)) {
                m_previousActiveMs += m_dayStartMs - last;
                setActive(m_previous, m_previousActiveMs);
                m_previousDirty = true;
            }
        }
        setActive(m_today, m_activeMs);
    }
    m_lastActivityMs = t;
    m_todayDirty = true;
}

QList<DayFigures> DayTracker::unwritten() const
{
    QList<DayFigures> days;
    if (m_previousDirty)
        days.append(m_previous);
    if (m_todayDirty)
        days.append(m_today);
    return days;
}

void DayTracker::markWritten()
{
    m_previousDirty = false;
    m_todayDirty = false;
}

} // namespace aurvane
