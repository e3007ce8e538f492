#pragma once

#include "platform/result.h"
#include "storage/day_figures.h"
#include "storage/settings/settings_store.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct sqlite3;

namespace aurvane {

// The daily figures' settings, kept in the companion database's settings table.
extern const Setting<int> kDailyGoal;        // characters a day
extern const Setting<int> kDayStartHour;     // 0..23: writing before this hour belongs to the day before
extern const Setting<bool> kCountPunctuation; // whether punctuation counts towards the day's figure

// Reads and writes the daily figures and their settings on an open companion database whose tables
// its migrations made. It does not own the handle; without one it reads defaults and nothing, and
// every write fails.
class CompanionDatabase;

class DayFiguresStore
{
public:
    explicit DayFiguresStore(sqlite3 *db);
    // The same on the companion database, whose kept statement the write of every tick uses.
    explicit DayFiguresStore(CompanionDatabase *db);

    // Settings missing from the table (or out of range, or unreadable) read as their defaults.
    DaySettings settings() const;
    Result<> saveSettings(const DaySettings &settings);

    std::optional<DayFigures> day(QDate date) const;
    // Inserts or replaces the rows, in one transaction.
    Result<> writeDays(const QList<DayFigures> &days);
    // SQLite's code for the last failed write (for the companion database's recovery).
    int failedCode() const { return m_failedCode; }
    // Days from `from` to `to`, both included, in date order; all days when `from` is invalid. A
    // failed read gives the days read so far: the figures are shown, never relied on for the text.
    QList<DayFigures> days(QDate from = {}, QDate to = {}) const;

private:
    Result<> failure(const char *what) const;
    SettingsStore bareSettings() const;
    Result<> inTransaction(const char *what, const std::function<bool()> &writes);

    sqlite3 *m_db;
    CompanionDatabase *m_keeper = nullptr;
    mutable int m_failedCode = 0;
};

} // namespace aurvane
