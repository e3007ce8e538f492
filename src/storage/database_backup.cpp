/*
 * Copies the databases into the backup folder under one shared key and thins out older sets.
 * backUpDatabases() picks a free key, sends each existing database through copyDatabaseOnline(),
 * and removes older sets only when nothing failed. No index is kept beside the files:
 * listDatabaseBackups() rebuilds the sets from the file names, so the name pattern, kStampFormat
 * and the two suffixes have to agree.
 */
#include "storage/database_backup.h"

#include "platform/file_io.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace aurvane {
namespace {
constexpr int kKeepLatest = 30;
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");

QString chapterSuffix()
{
    return QStringLiteral(" data.edb");
}

QString historySuffix()
{
    return QStringLiteral(" 写作记录.db");
}

// For "2026-12-13 09-30-05 (2) data.edb" group 1 is the key "2026-12-13 09-30-05 (2)", group 2 the
// stamp alone and group 4 the file. The end anchor keeps ".part" files out of the list.
const QRegularExpression &backupName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^((\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d)(?: \\((\\d+)\\))?) (data\\.edb|写作记录\\.db)$"));
    return pattern;
}

// A key no set uses yet: the stamp, then " (2)", " (3)", ... for more sets in the same second.
QString freeKey(const QDir &folder, const QDateTime &now)
{
    // Both names have to be free: the two copies share the key, and QFile::rename() does not
    // replace an existing file.
    const QString stamp = now.toString(kStampFormat);
    for (int number = 1;; ++number) {
        const QString key = number == 1 ? stamp : QStringLiteral("%1 (%2)").arg(stamp).arg(number);
        if (!QFileInfo::exists(folder.filePath(key + chapterSuffix()))
            && !QFileInfo::exists(folder.filePath(key + historySuffix())))
            return key;
    }
}

// SQLite leaves the handle null when it could not even allocate one; there is no message to ask
// for then.
QString sqliteError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("无法打开");
}
} // namespace

Result<> copyDatabaseOnline(const QString &source, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial); // what a killed backup left: never a finished copy
    sqlite3 *from = nullptr;
    sqlite3 *to = nullptr;
    QString reason;
    if (sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        reason = sqliteError(from);
    } else if (sqlite3_open_v2(partial.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr)
               != SQLITE_OK) {
        reason = sqliteError(to);
    } else {
        sqlite3_busy_timeout(from, 2000);
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        // -1 copies all pages in one call, so success is SQLITE_DONE, not SQLITE_OK. When the
        // backup could not start, the error sits on the target connection.
        int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(to);
        if (backup)
            sqlite3_backup_finish(backup);
        // A copy stands alone: no log beside it, so it opens from a read-only medium too.
        if (rc == SQLITE_DONE
            && sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
            rc = sqlite3_errcode(to);
        if (rc != SQLITE_DONE)
            reason = QString::fromUtf8(sqlite3_errstr(rc));
    }
    // Closed on every path: a failed open can leave a handle too, and closing null does nothing.
    // The rename has to come after, since Windows does not rename a file SQLite holds open.
    sqlite3_close(from);
    sqlite3_close(to);
    if (reason.isEmpty() && !QFile::rename(partial, target))
        reason = QStringLiteral("无法改名为“%1”").arg(QFileInfo(target).fileName());
    if (reason.isEmpty())
        return {};
    QFile::remove(partial);
    return Result<>::failure(QStringLiteral("无法备份“%1”（%2）。").arg(QDir::toNativeSeparators(source), reason));
}

QList<BackupSet> listDatabaseBackups()
{
    const QDir folder(paths::databaseBackupFolder());
    QMap<QString, BackupSet> sets;
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = backupName().match(name);
        if (!match.hasMatch())
            continue;
        // The first file of a key creates the set and the second finds it again, so the pair lands
        // in one BackupSet in whatever order the folder lists them.
        BackupSet &set = sets[match.captured(1)];
        set.key = match.captured(1);
        set.stamp = QDateTime::fromString(match.captured(2), kStampFormat);
        (match.captured(4) == u"data.edb" ? set.chapterFile : set.historyFile) = folder.filePath(name);
    }
    QList<BackupSet> result = sets.values();
    std::sort(result.begin(), result.end(), [](const BackupSet &a, const BackupSet &b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.key > b.key;
    });
    return result;
}

QStringList backupSetsToRemove(const QList<BackupSet> &sets)
{
    QList<BackupSet> oldestFirst = sets;
    std::sort(oldestFirst.begin(), oldestFirst.end(), [](const BackupSet &a, const BackupSet &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.key < b.key;
    });
    // Going oldest first, the first set seen of a month is its earliest. With 40 sets, indexes 10
    // to 39 are the latest 30, and of 0 to 9 only the first of each month stays.
    QSet<QString> months;
    QStringList remove;
    for (qsizetype i = 0; i < oldestFirst.size(); ++i) {
        const BackupSet &set = oldestFirst.at(i);
        const bool firstOfMonth = !months.contains(set.stamp.toString(QStringLiteral("yyyy-MM")));
        months.insert(set.stamp.toString(QStringLiteral("yyyy-MM")));
        // The size is signed: with 12 sets the bound is -18, so everything counts as latest.
        const bool latest = i >= oldestFirst.size() - kKeepLatest;
        if (!firstOfMonth && !latest)
            remove.append(set.key);
    }
    return remove;
}

bool hasDatabaseBackupOn(const QDate &day)
{
    // A set that holds only 写作记录.db does not count, so after a failed copy of data.edb the day
    // still has no backup.
    const QList<BackupSet> sets = listDatabaseBackups();
    return std::any_of(sets.begin(), sets.end(),
                       [&](const BackupSet &set) { return set.stamp.date() == day && !set.chapterFile.isEmpty(); });
}

Result<> backUpDatabases(const QDateTime &now)
{
    QList<std::pair<QString, QString>> copies; // source, suffix of the copy
    if (QFileInfo::exists(paths::chapterDatabase()))
        copies.append({paths::chapterDatabase(), chapterSuffix()});
    if (QFileInfo::exists(paths::companionDatabase()))
        copies.append({paths::companionDatabase(), historySuffix()});
    if (copies.isEmpty())
        return {};
    const QString folderPath = paths::databaseBackupFolder();
    if (!QFileInfo(folderPath).isDir() && !QDir().mkpath(folderPath))
        return Result<>::failure(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(folderPath)));
    // A failed copy does not stop the next one, and a copy that succeeded stays in the folder.
    QStringList failures;
    const QDir folder(folderPath);
    const QString key = freeKey(folder, now);
    for (const auto &[source, suffix] : copies) {
        if (const Result<> copied = copyDatabaseOnline(source, folder.filePath(key + suffix)); !copied)
            failures.append(copied.message());
    }
    if (!syncFolder(folderPath))
        failures.append(QStringLiteral("无法把“%1”中的备份写入磁盘。").arg(QDir::toNativeSeparators(folderPath)));
    // Only once this set is whole do older ones go.
    if (failures.isEmpty()) {
        // Listed anew, so the set just made counts among the 30. Half a set may be missing;
        // removing it then simply returns false.
        const QStringList remove = backupSetsToRemove(listDatabaseBackups());
        for (const QString &old : remove) {
            QFile::remove(folder.filePath(old + chapterSuffix()));
            QFile::remove(folder.filePath(old + historySuffix()));
        }
    }
    if (!failures.isEmpty())
        return Result<>::failure(failures.join(u'\n'));
    return {};
}

} // namespace aurvane
