#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace aurvane {

// What this computer remembers between syncs, in 小说数据/同步/ (never in the databases, which travel):
// its identity, the last snapshot both sides shared and what the novel looked like then. The shared
// snapshot itself is kept beside it as the base of the next merge.
struct SyncState {
    QString deviceId;
    QString base;        // the snapshot's name; empty before the first sync
    QString baseParent;  // the snapshot `base` was made from
    QByteArray fingerprint; // of the novel as it stood in `base`

    static QString folder();       // 小说数据/同步
    // The kept copy of the shared snapshot, under its own name: a state never points at another's bytes.
    QString baseSnapshotFile() const;
    static SyncState load();       // a missing or unreadable file: a new device with a fresh identity
    Result<> save(const QByteArray &baseSnapshot) const;
};

} // namespace aurvane
