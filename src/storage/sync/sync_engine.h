#pragma once

#include "platform/result.h"
#include "storage/character_counter.h"
#include "storage/clock.h"
#include "storage/sync/local_merge.h"
#include "storage/sync/sync_transport.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace aurvane {

// What one sync did, for the command line's lines and the window's status.
struct SyncReport {
    bool pulled = false;        // the other side's changes came in
    bool pushed = false;        // a new snapshot went up
    int chaptersFromOther = 0;  // chapters that took the other computer's text (added ones included)
    int chaptersRemoved = 0;    // chapters the other computer deleted (now in the recycle bin)
    int versionsFromOther = 0;
    QStringList conflicts;      // chapters both computers changed: the other text is a version "另一台电脑"
    QStringList othersWriting;  // other computers whose lease holds: someone writes there now
    qint64 sequence = 0;        // head.json's sequence after the sync
    int requests = 0;
    QStringList lines() const;  // what it did, one sentence a line
};

// One sync of the novel in the program folder (pull, merge, push) through a transport, on any thread
// but the window's. While the writing window holds the databases (Mode::Live) only the merge itself
// runs on the window's thread, through the step it was given. Nothing local is replaced before a backup of both
// databases is taken; nothing on the server is named before it arrived whole.
class SyncEngine
{
public:
    SyncEngine(SyncTransport *transport, QString deviceName, WallClock clock = systemNow);

    // Full: pull, merge, push. Live: the same while the writing window holds the databases; the merge
    // goes through the step given to setLocalMergeStep() (the window's thread) and the identities are
    // left to the window. PushOnly, while the program still has the databases open (its exit):
    // sends this computer's snapshot when nobody else sent one since the last sync, and otherwise leaves
    // the merge to the next start; it writes nothing here but the sync's own state.
    enum class Mode { Full, Live, PushOnly };
    Result<SyncReport> run(Mode mode = Mode::Full);

    // Who merges the other side's novel into the program folder; by default mergeIntoProgramFolder()
    // on the engine's own thread.
    using LocalMergeStep = std::function<Result<LocalMergeOutcome>(const IncomingNovel &)>;
    void setLocalMergeStep(LocalMergeStep step) { m_mergeStep = std::move(step); }
    // How the versions it makes count their characters (the count label's way, from the program).
    void setCharacterCounter(CharacterCounter count) { m_count = std::move(count); }

    // Rounds a sync tries when other computers keep winning the race for head.json.
    static constexpr int kRounds = 5;

private:
    SyncTransport *m_transport;
    QString m_deviceName;
    WallClock m_clock;
    LocalMergeStep m_mergeStep;
    CharacterCounter m_count = countCharacters;
};

} // namespace aurvane
