#pragma once

#include <QDate>

namespace aurvane {

// The writing day a moment belongs to: days begin at `dayStartHour` local time, so writing at 2 a.m.
// still counts for the evening before.
QDate writingDayOf(qint64 msecsSinceEpoch, int dayStartHour);

// The moment a writing day begins (local time), in milliseconds since the epoch.
qint64 writingDayStart(QDate day, int dayStartHour);

// Monday of the week the day lies in.
QDate weekStart(QDate day);

} // namespace aurvane
