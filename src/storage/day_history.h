#pragma once

#include "storage/day_figures.h"

#include <QList>
#include <QMap>

#include <optional>

namespace aurvane {

// Typed characters per hour of active time; none without active time.
std::optional<qint64> typingSpeed(qint64 typedChars, qint64 activeSeconds);

// The figures the 日更 panel shows, worked out from the stored days (today's figures included).
class DayHistory
{
public:
    DayHistory(const QList<DayFigures> &days, QDate today);

    QDate today() const { return m_today; }
    // The day's figures; a day without a record has zeros (and the goal of no day).
    DayFigures day(QDate date) const;

    // Days in a row with the goal met, up to today; a today not yet met does not break the run
    // that ended yesterday.
    int currentStreak() const;
    int bestStreak() const;
    // Net characters from Monday of this week to today.
    qint64 weekTotal() const;
    // Typed characters per hour of active time over the days [today - days + 1, today]; none
    // without active time.
    std::optional<qint64> speedPerHour(int days) const;

private:
    QMap<QDate, DayFigures> m_days;
    QDate m_today;
};

} // namespace aurvane
