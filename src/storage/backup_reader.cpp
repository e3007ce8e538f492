/*
 * Opens a backup copy as a read-only SQLite URI, reads its chapter rows and turns each text into
 * widget form. One error string serves all stages: if it is still empty at the end the list is
 * returned, otherwise the rows read so far are dropped and the failure is reported.
 */
#include "storage/backup_reader.h"

#include "platform/record_schema.h"
#include "platform/text_codec.h"
#include "storage/sqlite_statement.h"

#include <QDir>
#include <QUrl>

namespace aurvane {

Result<QList<BackedUpChapter>> readBackupChapters(const QString &path)
{
    QList<BackedUpChapter> chapters;
    // immutable: SQLite neither writes nor locks, and makes no log or index file beside the copy.
    const QByteArray uri = QByteArray("file:") + QUrl::toPercentEncoding(QDir::fromNativeSeparators(path), "/")
                           + QByteArray("?mode=ro&immutable=1");
    sqlite3 *db = nullptr;
    QString reason;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        reason = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        SqliteStatement select(db, recordSql::liveNamesAndTexts);
        if (!select.isValid()) {
            reason = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            int rc;
            while ((rc = select.step()) == SQLITE_ROW)
                chapters.append({select.text(0), fromDiskText(select.blob(1))});
            if (rc != SQLITE_DONE)
                reason = QString::fromUtf8(sqlite3_errstr(rc));
        }
    }
    // SQLite can hand out a handle even when opening fails, so both outcomes close it; closing
    // null does nothing. The statement has left its scope by now.
    sqlite3_close(db);
    if (reason.isEmpty())
        return chapters;
    return Result<QList<BackedUpChapter>>::failure(
        QStringLiteral("无法读取备份“%1”（%2）。").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace aurvane
