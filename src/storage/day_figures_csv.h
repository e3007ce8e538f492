#pragma once

#include "platform/file_io.h"
#include "storage/day_figures.h"

#include <QByteArray>
#include <QList>

namespace aurvane {

// The days as a CSV file for spreadsheet programs: UTF-8 with a byte-order mark (without one they take
// the Chinese header for the system code page), CR LF line ends, one row per day in the given order,
// the columns of the `days` table.
QByteArray dayFiguresCsv(const QList<DayFigures> &days);

Result<> exportDayFiguresCsv(const QString &path, const QList<DayFigures> &days);

} // namespace aurvane
