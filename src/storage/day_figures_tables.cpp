/*
 * Creates the day tables by running the whole schema in one call, and reports SQLite's reason if
 * that fails.
 */
#include "storage/day_figures_tables.h"

#include <sqlite3.h>

namespace aurvane {

Result<> createDayFiguresTables(sqlite3 *db)
{
    char *message = nullptr;
    if (sqlite3_exec(db, kDayFiguresSchema, nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    const QString reason = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // The text is already copied into reason; freeing null is harmless.
    sqlite3_free(message);
    return Result<>::failure(QStringLiteral("无法建立日更记录表：%1").arg(reason));
}

} // namespace aurvane
