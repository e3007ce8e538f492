// STOPGAP: see writing_record_stopgap.h; replaced by the companion database's opener.
#include "storage/writing_record_stopgap.h"

#include "storage/day_figures_tables.h"

#include <QDir>

#include <sqlite3.h>

namespace aurvane {

sqlite3 *openWritingRecordStopgap(const QString &path, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("无法打开写作记录“%1”：%2")
                         .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    // Every committed tick survives a killed process; NORMAL skips an fsync per tick.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (!createDayFiguresTables(db, error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace aurvane
