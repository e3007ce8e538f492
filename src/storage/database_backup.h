#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace aurvane {

// Copies of data.edb and 写作记录.db in 小说数据备份, made with SQLite's online backup (a consistent
// copy while the program keeps both open), named after their moment:
// "2026-12-13 09-30-05 data.edb" and "2026-12-13 09-30-05 写作记录.db".
struct BackupSet {
    QDateTime stamp;
    QString key;         // the name's common start: the stamp, with " (2)" for a second set in one second
    QString chapterFile; // full paths; empty when that file of the set is missing
    QString historyFile;
};

// Backs both files up (a missing companion database is skipped), then keeps the last 30 sets and the
// first set of every month. A failure names, one line each, the files that could not be backed up.
Result<> backUpDatabases(const QDateTime &now);

// Whether a set from that day exists (the daily backup is then done).
bool hasDatabaseBackupOn(const QDate &day);

// Every set in the backup folder, newest first.
QList<BackupSet> listDatabaseBackups();

// The keeping rule on the sets' moments: the keys of the sets to remove.
QStringList backupSetsToRemove(const QList<BackupSet> &sets);

// Copies one SQLite file into `target` (which must not exist) with the online backup; a failure names
// the file.
Result<> copyDatabaseOnline(const QString &source, const QString &target);

} // namespace aurvane
