#pragma once

#include "platform/result.h"
#include "storage/sync/chapter_merge.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct sqlite3;

namespace aurvane {

// Reading the two databases of a snapshot (or of the program folder) as the sync sees them.
namespace novel_tables {

// The live chapters in list order with their identities, read-only.
Result<QList<SyncChapter>> readChapters(const QString &chapterDatabase, const QString &companionDatabase);

// A fingerprint of what a sync carries (chapters, versions, day figures): equal fingerprints, nothing
// to send.
Result<QByteArray> fingerprint(const QString &chapterDatabase, const QString &companionDatabase);

// Copies into `local` (an open companion database) the versions and day figures of `otherCompanion`
// that it lacks: versions by chapter identity, moment and text; a day kept on both sides keeps the
// larger figures. Gives how many versions came over.
Result<int> absorbHistory(sqlite3 *local, const QString &otherCompanion);

// A version's figures for the history lists: its characters as the count label counts them, and what
// it added and removed against the text it is compared with.
struct VersionFigures {
    qint64 characters = 0;
    qint64 added = 0;
    qint64 removed = 0;
};

// Inserts one version of the chapter with this identity; the chapter is created retired when this
// database has never seen it.
bool insertVersion(sqlite3 *db, const QString &uid, const QString &name, const QString &text, qint64 takenMs,
                   int reason, const VersionFigures &figures);

} // namespace novel_tables
} // namespace aurvane
