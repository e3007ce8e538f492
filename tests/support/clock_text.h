#pragma once

#include <QDate>
#include <QtGlobal>

namespace aurvane::test {

// Test clocks written as text: "2026-03-01T03:59:00" as local time in ms since the epoch.
qint64 at(const char *localDateTime);
// "2026-03-01" as a date.
QDate date(const char *text);

} // namespace aurvane::test
