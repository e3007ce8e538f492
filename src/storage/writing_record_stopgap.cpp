// STOPGAP: see writing_record_stopgap.h; replaced by the companion database's opener.
#include "storage/writing_record_stopgap.h"

#include "storage/day_figures_tables.h"

#include <QDir>

#include <sqlite3.h>

namespace aurvane {

Result<sqlite3 *> openWritingRecordStopgap(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return Result<sqlite3 *>::failure(
            QStringLiteral("无法打开写作记录“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
    }
    sqlite3_busy_timeout(db, 2000);
    // Every committed tick survives a killed process; NORMAL skips an fsync per tick.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (const Result<> tables = createDayFiguresTables(db); !tables) {
        sqlite3_close(db);
        return Result<sqlite3 *>::failure(tables.message());
    }
    return db;
}

} // namespace aurvane
