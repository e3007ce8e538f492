#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace aurvane {

// head.json: the one small file that names the newest snapshot. Snapshots are written first, under
// their content's hash; only a complete one is ever named here.
struct SyncHead {
    struct Entry {
        qint64 sequence = 0;
        QString snapshot; // file name under snapshots/
        QString parent;   // the snapshot the device had merged before it sent this one
    };
    qint64 sequence = 0;
    QString snapshot;
    QString parent;
    QString device;   // the computer's name, for people
    QString deviceId; // its random identity
    QDateTime time;   // when it was sent (UTC)
    QList<Entry> history; // newest first, this one included; the snapshots kept on the server

    static constexpr int kKept = 20;

    QByteArray toJson() const;
    // Nothing when the bytes are not a head this program understands.
    static std::optional<SyncHead> fromJson(const QByteArray &json);
    bool remembers(const QString &snapshotName) const;
    // The head that follows this one (or the very first, from an empty head) naming a new snapshot.
    SyncHead next(const QString &newSnapshot, const QString &newDevice, const QString &newDeviceId,
                  const QDateTime &now) const;
};

} // namespace aurvane
