#include "storage/day_figures_tables.h"

#include <sqlite3.h>

namespace aurvane {

Result<> createDayFiguresTables(sqlite3 *db)
{
    static const char *const kSchema =
        "CREATE TABLE IF NOT EXISTS days(day TEXT PRIMARY KEY /* YYYY-MM-DD */, net_chars INTEGER, "
        "typed_chars INTEGER, pasted_chars INTEGER, active_seconds INTEGER, goal INTEGER);"
        "CREATE TABLE IF NOT EXISTS day_settings(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    char *message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    const QString reason = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    return Result<>::failure(QStringLiteral("无法建立日更记录表：%1").arg(reason));
}

} // namespace aurvane
