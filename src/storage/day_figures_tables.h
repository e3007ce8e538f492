#pragma once

#include "platform/result.h"

struct sqlite3;

namespace aurvane {

// The daily figures' tables: `days` holds one row per writing day (any SQLite tool can read and chart
// it); `day_settings` held the goal, the day's start hour and the punctuation switch until the settings
// table took them over (a later step moves them and drops it). The statements create
// only what is missing, so they serve as the companion database's migration step and run again safely.
// A shipped migration step: never change it; a later change of the tables is a step of its own.
inline constexpr char kDayFiguresSchema[] =
    "CREATE TABLE IF NOT EXISTS days(day TEXT PRIMARY KEY /* YYYY-MM-DD */, net_chars INTEGER, "
    "typed_chars INTEGER, pasted_chars INTEGER, active_seconds INTEGER, goal INTEGER);"
    "CREATE TABLE IF NOT EXISTS day_settings(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// Runs kDayFiguresSchema on `db`.
Result<> createDayFiguresTables(sqlite3 *db);

} // namespace aurvane
