#pragma once

#include <QDateTime>
#include <QStringList>

namespace aurvane {

class ChapterBook;
class TimeMachine;

// Matches the time machine's chapter identities to the chapter database's live records; run once at
// start-up, before any version is taken and before the chapter list is filled.
void reconcileChapterIdentities(ChapterBook &book, TimeMachine &machine);

struct DailyCareResult {
    int versionsTaken = 0;
    bool backedUp = false;
    QString failure; // from the backup: the files that could not be backed up
};

// The first start of a day: a version of every chapter whose text differs from its newest one, the
// thinning and the bin's purge; and a backup of both databases when none was made today (this part
// also runs when the time machine is off). `selectedRow` is the writing window's chapter, selected
// again afterwards.
DailyCareResult runDailyCare(ChapterBook &book, TimeMachine &machine, int selectedRow, const QDateTime &now);

} // namespace aurvane
