#pragma once

#include "storage/day_figures.h"

#include <QList>

#include <functional>
#include <optional>

namespace aurvane {

// Today's figures as the author writes: the novel's total when the day began, what was typed and
// pasted, the active time. The caller starts a new day when dayIsOver() says the clock has left this
// one (past its end after a night of writing, or after the machine slept; or back before its start).
class DayTracker
{
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch
    // A pause longer than this ends an active stretch.
    static constexpr qint64 kLongestPauseMs = 2 * 60 * 1000;

    explicit DayTracker(Clock clock);

    qint64 now() const { return m_clock(); }
    QDate dayNow(int dayStartHour) const;

    // Starts `day` on the novel's total now; figures stored earlier for that day (after a restart)
    // carry on. The day that was current becomes the previous day, so its last figures still get written.
    void begin(QDate day, int dayStartHour, qint64 novelTotal, const std::optional<DayFigures> &stored, qint64 goal);
    bool hasBegun() const { return m_today.day.isValid(); }
    bool dayIsOver() const;

    void setNovelTotal(qint64 total);
    // The counting rule changed: today's net stays as it is, growth from now on is measured in the new rule.
    void rebase(qint64 total);
    void setGoal(qint64 goal);
    void addTyped(qint64 chars);
    void addPasted(qint64 chars);
    // The author changed the text now: extends the active stretch, or starts one after a long pause.
    void noteActivity();

    const DayFigures &today() const { return m_today; }
    // Days whose figures changed since the last markWritten(): the previous day first, then today.
    QList<DayFigures> unwritten() const;
    void markWritten();

private:
    void setActive(DayFigures &figures, qint64 activeMs);

    Clock m_clock;
    DayFigures m_today;
    DayFigures m_previous;
    qint64 m_baseline = 0; // the novel's total when today began
    qint64 m_dayStartMs = 0;
    qint64 m_dayEndMs = 0;
    qint64 m_activeMs = 0;
    qint64 m_previousActiveMs = 0;
    std::optional<qint64> m_lastActivityMs;
    bool m_todayDirty = false;
    bool m_previousDirty = false;
};

} // namespace aurvane
