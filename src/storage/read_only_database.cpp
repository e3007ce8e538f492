#include "storage/read_only_database.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace aurvane {
namespace {
// A read waits this long for a program that is just recovering the file after a crash.
constexpr int kBusyTimeoutMs = 2000;
} // namespace

Result<sqlite3 *> openReadOnlyDatabase(const QString &path)
{
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        uri += "?immutable=1";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return Result<sqlite3 *>::failure(reason);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

} // namespace aurvane
