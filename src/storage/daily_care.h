#pragma once

#include <QDateTime>
#include <QStringList>

namespace aurvane {

class ChapterBook;
class TimeMachine;

// Matches the time machine's chapter identities to the chapter database's live records; run once at
// start-up, before any version is taken. Leaves the cursor on the first record.
void reconcileChapterIdentities(ChapterBook &book, TimeMachine &machine);

struct DailyCareResult {
    int versionsTaken = 0;
    bool backedUp = false;
    QStringList failures; // from the backup
};

// The first start of a day: a version of every chapter whose text differs from its newest one, the
// thinning and the bin's purge; and a backup of both databases when none was made today (this part
// also runs when the time machine is off). `selectedLive` (counting from 1) is where the cursor goes
// back to afterwards.
DailyCareResult runDailyCare(ChapterBook &book, TimeMachine &machine, int selectedLive, const QDateTime &now);

} // namespace aurvane
