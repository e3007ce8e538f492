#pragma once

#include "storage/clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace aurvane {

class CompanionDatabase;

// Gives every chapter an identity of its own in the companion database and finds it from the chapter's
// record number in data.edb. A record number is not an identity: once the last record is removed and
// the file compacted, the next appended chapter gets the same number. So the program tells this class
// of every record it appends and removes, and at the start of a run a number whose chapter no longer
// matches what was last seen there (neither its name nor its text) gets a new identity: versions may
// lose their chapter after a crash between the two files, but never land on another one.
class ChapterIdentities
{
public:
    ChapterIdentities(CompanionDatabase *db, WallClock clock = systemNow);

    struct LiveRecord {
        qint64 recno;
        QString name;
    };
    // Start of a run: `records` are data.edb's live records; `textOf` reads one record's text, asked
    // only when the name alone does not confirm the chapter.
    void reconcile(const QList<LiveRecord> &records, const std::function<QString(qint64 recno)> &textOf);

    // The chapter on this record: 0 when the companion database is unusable.
    qint64 idFor(qint64 recno);
    // A record the program just appended; `reuseId` brings back a retired chapter (a restore from the
    // recycle bin) with its versions. Any other chapter still on that number is retired first.
    qint64 appended(qint64 recno, qint64 reuseId = 0);
    // A record the program is about to mark deleted: its chapter is retired.
    void removed(qint64 recno);
    // Chapters that changed records (a move): the chapter `ids[i]` now sits on `recnos[i]`. Runs inside
    // the caller's transaction; false when a write failed.
    bool reassign(const QList<qint64> &recnos, const QList<qint64> &ids);
    // The record of the live chapter with this identity (the same on every computer); 0 when none.
    qint64 recordOf(const QString &uid) const;
    // Chapters changed records behind this object (a sync's merge through its own connection): each
    // record's chapter is looked up again.
    void forgetRecords() { m_byRecno.clear(); }
    // What the record held the last time a version was taken or the chapter left.
    void noteSeen(qint64 id, const QString &name, const QByteArray &textHash);

private:
    void dropStaleCache();
    qint64 create(qint64 recno, const QString &name);
    bool retire(qint64 id);

    CompanionDatabase *m_db;
    WallClock m_clock;
    QHash<qint64, qint64> m_byRecno;
    int m_generation = -1;
};

} // namespace aurvane
