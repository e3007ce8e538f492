#pragma once

// STOPGAP, to be replaced by the companion database's own opener (its migrations, its handling of a
// damaged file): until that lands, the daily figures open 小说数据/写作记录.db here, with no schema
// version of their own.

#include "platform/result.h"

#include <QString>

struct sqlite3;

namespace aurvane {

// Opens (creating it when missing) the companion database and makes the day tables. The caller closes
// the handle with sqlite3_close().
Result<sqlite3 *> openWritingRecordStopgap(const QString &path);

} // namespace aurvane
