#pragma once

#include "platform/result.h"
#include "storage/character_counter.h"
#include "storage/clock.h"
#include "storage/sync/chapter_merge.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace aurvane {

// The other computer's novel as a sync brought it: its snapshot unpacked into a folder of its own.
struct IncomingNovel {
    QString chapterDatabase;
    QString companionDatabase;
    std::optional<QList<SyncChapter>> base; // the list both sides last shared; none: they never shared one
    QString baseCompanionDatabase;          // the shared snapshot's companion database; empty: none
    bool neverSynced = false;               // this folder never synced: its blank chapters count as shared
    QDateTime otherTime;                     // when the other side sent it
    bool backUpFirst = true;                 // no backup was taken in an earlier round of the same sync
    bool settleIdentities = true;            // false while the writing window keeps them itself
};

// What merging it in did.
struct LocalMergeOutcome {
    QList<SyncChapter> before; // this side's chapters as the merge found them, in list order
    ChapterMerge merge;
    int versionsFromOther = 0;
    bool shapeChanged = false; // chapter states, volumes or cards
    bool changed() const
    {
        return merge.changesHere || !merge.conflicts.isEmpty() || versionsFromOther > 0 || shapeChanged;
    }
};

// Merges the incoming novel into the program folder's databases by chapter against the shared list,
// after a backup of both databases; then versions and day figures by union, chapter states, volumes
// and cards (see mergeShapeAndCards()).
// `count` counts the characters of the versions it makes, as the writing window's count label does.
Result<LocalMergeOutcome> mergeIntoProgramFolder(const IncomingNovel &incoming, WallClock clock = systemNow,
                                                 CharacterCounter count = countCharacters);

} // namespace aurvane
