#pragma once

#include "storage/day_figures.h"

#include <QList>

class QWidget;

namespace aurvane {

// "导出记录": asks for a file name in a save dialog and writes the days there as CSV; says where it went,
// or why it could not be written.
void exportDayRecord(QWidget *parent, const QList<DayFigures> &days);

} // namespace aurvane
