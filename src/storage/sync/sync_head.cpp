/*
 * Turns the record of the newest snapshot into JSON, reads such JSON back with checks, and derives
 * the following record from the current one. A head is a plain value: next() leaves its own object
 * alone and returns a new one whose parent is the old snapshot. toJson() and fromJson() must agree
 * on field names and format number, since fromJson() gives up on another format and fills absent
 * fields with defaults.
 */
#include "storage/sync/sync_head.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace aurvane {

namespace {
constexpr int kFormat = 1;
}

QByteArray SyncHead::toJson() const
{
    QJsonArray kept;
    for (const Entry &entry : history) {
        kept.append(QJsonObject{{QStringLiteral("sequence"), entry.sequence},
                                {QStringLiteral("snapshot"), entry.snapshot},
                                {QStringLiteral("parent"), entry.parent}});
    }
    const QJsonObject head{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("sequence"), sequence},
                           {QStringLiteral("snapshot"), snapshot},
                           {QStringLiteral("parent"), parent},
                           {QStringLiteral("device"), device},
                           {QStringLiteral("deviceId"), deviceId},
                           {QStringLiteral("time"), time.toUTC().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("history"), kept}};
    return QJsonDocument(head).toJson(QJsonDocument::Indented);
}

std::optional<SyncHead> SyncHead::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // A missing or non-numeric format reads as 0, so it is refused as well.
    if (object.value(QStringLiteral("format")).toInt() != kFormat)
        return std::nullopt;
    SyncHead head;
    head.sequence = object.value(QStringLiteral("sequence")).toInteger();
    head.snapshot = object.value(QStringLiteral("snapshot")).toString();
    head.parent = object.value(QStringLiteral("parent")).toString();
    head.device = object.value(QStringLiteral("device")).toString();
    head.deviceId = object.value(QStringLiteral("deviceId")).toString();
    head.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    for (const QJsonValue &value : object.value(QStringLiteral("history")).toArray()) {
        const QJsonObject entry = value.toObject();
        head.history.append({entry.value(QStringLiteral("sequence")).toInteger(),
                             entry.value(QStringLiteral("snapshot")).toString(),
                             entry.value(QStringLiteral("parent")).toString()});
    }
    // A name is a file under snapshots/: nothing that could climb out of it.
    const auto safe = [](const QString &name) { return !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.'); };
    // An empty snapshot is refused because a head has to name something, while empty names in the
    // history pass: the first head that next() makes from an empty one has an empty parent.
    if (head.snapshot.isEmpty() || !safe(head.snapshot))
        return std::nullopt;
    for (const Entry &entry : std::as_const(head.history)) {
        if (!safe(entry.snapshot) || !safe(entry.parent))
            return std::nullopt;
    }
    return head;
}

bool SyncHead::remembers(const QString &snapshotName) const
{
    // An empty head holds an empty snapshot name, which the last comparison would otherwise match.
    if (snapshotName.isEmpty())
        return false;
    for (const Entry &entry : history) {
        if (entry.snapshot == snapshotName)
            return true;
    }
    return snapshot == snapshotName;
}

SyncHead SyncHead::next(const QString &newSnapshot, const QString &newDevice, const QString &newDeviceId,
                        const QDateTime &now) const
{
    SyncHead head;
    head.sequence = sequence + 1;
    head.snapshot = newSnapshot;
    head.parent = snapshot;
    head.device = newDevice;
    head.deviceId = newDeviceId;
    head.time = now.toUTC();
    // The new entry goes in first, so the newest-first order holds and the cut below drops the
    // oldest.
    head.history.append({head.sequence, newSnapshot, snapshot});
    for (const Entry &entry : history) {
        // With 20 older entries and no repeat, the new entry and 19 old ones are kept and the last
        // is dropped.
        if (head.history.size() >= kKept)
            break;
        // A snapshot named again moves to the front under its new sequence instead of appearing
        // twice, and its old entry uses up no place.
        if (entry.snapshot != newSnapshot)
            head.history.append(entry);
    }
    return head;
}

} // namespace aurvane
