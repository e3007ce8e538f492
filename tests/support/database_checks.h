#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace aurvane::test {

// Opens the database file the way a restart would (read-write, never creating it) and returns what
// `PRAGMA integrity_check` says ("ok" for a sound file) or SQLite's reason it could not open.
QString integrityCheck(const QString &databasePath);

// The first record's fields as stored, read with SQLite directly.
struct StoredRecord {
    QString name;
    QByteArray text;
};
StoredRecord firstRecord(const QString &databasePath);

// Every record's name and stored text, in record order, as one byte string: equal results, equal
// records (for checking that an operation wrote nothing, or put everything back).
QByteArray allRecordsAsStored(const QString &databasePath);

// Waits until the writing window's chapter update timer has fired `ticks` more times.
bool waitForUpdateTicks(QWidget *writingWindow, int ticks);

} // namespace aurvane::test
