#include "storage/version_thinning.h"

#include <QSet>

#include <algorithm>

namespace aurvane {
namespace {
constexpr qint64 kHour = 3'600'000;
constexpr qint64 kKeepAll = 48 * kHour;
constexpr qint64 kKeepHourly = 30 * 24 * kHour;

// A version's bucket: an hour for the hourly range, a local calendar day beyond it; distinct ranges
// never share a bucket.
qint64 bucketOf(qint64 taken, qint64 age)
{
    if (age <= kKeepHourly)
        return taken / kHour;
    return -QDateTime::fromMSecsSinceEpoch(taken).date().toJulianDay();
}
} // namespace

QList<qint64> versionsToDrop(const QList<TakenVersion> &versions, const QDateTime &now)
{
    QList<TakenVersion> newestFirst = versions;
    std::sort(newestFirst.begin(), newestFirst.end(), [](const TakenVersion &a, const TakenVersion &b) {
        return a.taken != b.taken ? a.taken > b.taken : a.id > b.id;
    });
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QSet<qint64> filled;
    QList<qint64> drop;
    for (const auto &[id, time] : newestFirst) {
        const qint64 age = nowMs - time;
        if (age <= kKeepAll)
            continue;
        // Newest first: the first version met in a bucket is the one it keeps.
        const qint64 bucket = bucketOf(time, age);
        if (filled.contains(bucket))
            drop.append(id);
        else
            filled.insert(bucket);
    }
    return drop;
}

} // namespace aurvane
