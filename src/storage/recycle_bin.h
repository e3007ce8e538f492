#pragma once

#include "platform/result.h"
#include "storage/character_counter.h"
#include "storage/clock.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace aurvane {

class ChapterIdentities;
class CompanionDatabase;

struct RecycledChapter {
    qint64 id = 0;
    QDateTime deletedAt;
    QString name;
    qint64 chars = 0; // as the live count counts
    int position = 0; // its place in the chapter list when deleted, counting from 1
};

// Chapters the author deleted, kept with their name, text and place for 30 days. A chapter brought
// back is appended as a new chapter and keeps its versions.
class RecycleBin
{
public:
    RecycleBin(CompanionDatabase *db, ChapterIdentities *identities, WallClock clock = systemNow,
               CharacterCounter counter = countCharacters);

    // Before the record `recno` is marked deleted: the chapter goes into the bin and its identity is
    // retired. False when the bin could not be written (the deletion still goes on).
    bool add(qint64 recno, const QString &name, const QString &text, int position);

    QList<RecycledChapter> entries() const; // newest first
    Result<QString> read(qint64 entryId) const;
    QString text(qint64 entryId, bool *ok = nullptr) const;

    // The entry's chapter now lives on the appended record `recno`: it leaves the bin and takes its
    // versions along.
    bool restored(qint64 entryId, qint64 recno);

    // Removes entries deleted more than 30 days ago, with the versions of their chapters.
    int purge();

private:
    CompanionDatabase *m_db;
    ChapterIdentities *m_identities;
    WallClock m_clock;
    CharacterCounter m_counter;
};

} // namespace aurvane
