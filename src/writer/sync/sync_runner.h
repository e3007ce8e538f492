#pragma once

#include "platform/result.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_settings.h"

#include <functional>
#include <optional>

#include <QObject>

class QTimer;

namespace aurvane {

// One sync of the program folder on a thread of its own, never the window's: the transport, its
// network and the engine live there. One sync at a time in the program; a second waits for the first.
// Nothing runs when no target is set or no password is at hand (the key store, this run's password
// from the 云同步 window, AURVANE_SYNC_PASSWORD).
using SyncOutcome = std::optional<Result<SyncReport>>;

// Starts it; `done` runs on `context`'s thread once it ended (not at all when `context` is gone). With
// `windowMerge` (Mode::Live), the merge into the databases runs on the window's thread, in that step,
// while the worker waits: the download before it and the upload after it stay on the worker.
void startSync(const SyncTarget &target, SyncEngine::Mode mode, QObject *context,
               std::function<void(const SyncOutcome &)> done, SyncEngine::LocalMergeStep windowMerge = {});

// The same, waited for in a local event loop that keeps the windows painting (start-up and exit).
SyncOutcome runSync(const SyncTarget &target, SyncEngine::Mode mode);

// "已同步。…" with what it did, or "未同步：why".
QString syncOutcomeText(const Result<SyncReport> &outcome);

// The state of this run's syncs for the 云同步 window: "同步中…", the last outcome's text, or empty
// before the first.
QString syncState();

// The same in a few quiet words for the writing window: "同步中", "已同步", "未同步：why", or empty
// before the first sync of the run; `changed` tells when it moves.
class SyncStatus : public QObject
{
    Q_OBJECT
public:
    static SyncStatus *instance();
    QString shortText() const { return m_short; }
    QString fullText() const { return m_full; }
    void set(const QString &full, const QString &shortText);

Q_SIGNALS:
    void changed(const QString &shortText);

private:
    using QObject::QObject;
    QString m_full;
    QString m_short;
};

// While the author writes, this computer's lease on the sync folder is refreshed once a minute, off the
// window's thread; a minute without typing lets it lapse. `typed()` is all the typing path pays.
class LeaseKeeper : public QObject
{
public:
    LeaseKeeper(std::function<SyncTarget()> target, QObject *parent);
    void typed();

private:
    void tick();

    std::function<SyncTarget()> m_target;
    QTimer *m_timer;
    bool m_typed = false;
};

// The novel is synced after this long without typing.
constexpr int kIdleSyncMs = 10 * 60 * 1000;

} // namespace aurvane
