#pragma once

#include <QDate>

namespace aurvane {

// One writing day's figures, as kept in the companion database's `days` table.
struct DayFigures {
    QDate day;
    qint64 netChars = 0;      // growth of the novel's total since the day began (may be negative)
    qint64 typedChars = 0;    // reached a chapter by typing, input-method commits included
    qint64 pastedChars = 0;   // arrived by a paste or a drop
    qint64 activeSeconds = 0; // typing time; a pause of more than two minutes ends a stretch
    qint64 goal = 0;          // the daily goal in force that day

    bool goalMet() const { return goal > 0 && netChars >= goal; }
    bool operator==(const DayFigures &) const = default;
};

// The author's choices for the daily figures.
struct DaySettings {
    static constexpr int kDefaultGoal = 4000;
    static constexpr int kDefaultDayStartHour = 4;

    int goal = kDefaultGoal;
    int dayStartHour = kDefaultDayStartHour; // writing before this hour belongs to the day before
    bool countPunctuation = true;            // as the live count does
    bool operator==(const DaySettings &) const = default;
};

} // namespace aurvane
