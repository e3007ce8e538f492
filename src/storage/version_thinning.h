#pragma once

#include <QDateTime>
#include <QList>

namespace aurvane {

// Which versions of one chapter to keep as they age: every version of the last 48 hours, then the
// newest of each hour for 30 days, then the newest of each day for ever.
struct TakenVersion {
    qint64 id;
    qint64 taken; // milliseconds since the epoch
};
// The ids of the versions to drop; `versions` may come in any order.
QList<qint64> versionsToDrop(const QList<TakenVersion> &versions, const QDateTime &now);

} // namespace aurvane
