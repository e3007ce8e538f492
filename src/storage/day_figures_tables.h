#pragma once

#include "platform/result.h"

struct sqlite3;

namespace aurvane {

// Creates the daily figures' tables in the companion database when they are missing; running it on a
// database that has them changes nothing. `days` holds one row per writing day (any SQLite tool can
// read and chart it); `day_settings` the goal, the day's start hour and the punctuation switch.
Result<> createDayFiguresTables(sqlite3 *db);

} // namespace aurvane
