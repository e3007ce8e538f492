#pragma once

#include "storage/day_figures.h"

#include <QList>
#include <QString>

#include <optional>

struct sqlite3;

namespace aurvane {

// Reads and writes the daily figures and their settings on an open companion database whose tables
// createDayFiguresTables() made. It does not own the handle.
class DayFiguresStore
{
public:
    explicit DayFiguresStore(sqlite3 *db);

    // Settings missing from the table (or out of range) read as their defaults.
    DaySettings settings() const;
    bool saveSettings(const DaySettings &settings);

    std::optional<DayFigures> day(QDate date) const;
    // Inserts or replaces the rows, in one transaction.
    bool writeDays(const QList<DayFigures> &days);
    // Days from `from` to `to`, both included, in date order; all days when `from` is invalid.
    QList<DayFigures> days(QDate from = {}, QDate to = {}) const;

    // A Chinese sentence about the last failure.
    QString lastError() const { return m_lastError; }

private:
    bool fail(const char *what) const;

    sqlite3 *m_db;
    mutable QString m_lastError;
};

} // namespace aurvane
