/*
 * Links record numbers to lasting chapter ids in the companion database's chapters table, with
 * m_byRecno as an in-memory copy of the links met so far. At the start of a run reconcile rebuilds
 * that copy from the live records; afterwards idFor answers from it, while appended, removed and
 * reassign change table and copy together. A row is live while its retired column is NULL, and a
 * retired row stays in the table so that appended can revive it. Methods that read or fill the
 * copy call dropStaleCache first, because a failed write may have put a fresh database in place.
 */
#include "storage/chapter_identities.h"

#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"

namespace aurvane {

ChapterIdentities::ChapterIdentities(CompanionDatabase *db, WallClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

// m_generation starts at -1 and the database counts from 0, so the first call adopts the current
// generation.
void ChapterIdentities::dropStaleCache()
{
    // A fresh file replaced the old one: none of the identities kept here exist in it.
    if (m_generation != m_db->generation()) {
        m_byRecno.clear();
        m_generation = m_db->generation();
    }
}

// Returns 0 when the insert fails, which callers take as "no identity"; the failure may already
// have replaced the database file by then.
qint64 ChapterIdentities::create(qint64 recno, const QString &name)
{
    SqliteStatement insert(m_db->handle(), "INSERT INTO chapters (recno, name, created) VALUES (?1, ?2, ?3)");
    insert.bind(1, recno);
    insert.bind(2, name);
    insert.bind(3, m_clock().toMSecsSinceEpoch());
    const int rc = insert.step();
    if (rc != SQLITE_DONE) {
        m_db->recoverFromWriteFailure(rc);
        return 0;
    }
    // SQLite keeps this value per connection, so it has to be read before another row is inserted.
    const qint64 id = sqlite3_last_insert_rowid(m_db->handle());
    m_byRecno.insert(recno, id);
    return id;
}

// Lets go of the record and stamps the time but deletes nothing. The entry in m_byRecno is left
// alone; callers that need it gone remove it themselves.
bool ChapterIdentities::retire(qint64 id)
{
    SqliteStatement update(m_db->handle(), "UPDATE chapters SET retired = ?2, recno = NULL WHERE id = ?1");
    update.bind(1, id);
    update.bind(2, m_clock().toMSecsSinceEpoch());
    const int rc = update.step();
    if (rc != SQLITE_DONE) {
        m_db->recoverFromWriteFailure(rc);
        return false;
    }
    return true;
}

void ChapterIdentities::reconcile(const QList<LiveRecord> &records,
                                  const std::function<QString(qint64 recno)> &textOf)
{
    dropStaleCache();
    m_byRecno.clear();
    if (!m_db->isOpen())
        return;
    struct Known {
        qint64 id;
        QString name;
        QByteArray hash;
    };
    // Starts with every live row of the table; the loop takes out each one whose record number it
    // meets, so what remains belongs to records that are gone.
    QHash<qint64, Known> known;
    {
        SqliteStatement all(m_db->handle(), "SELECT recno, id, name, text_hash FROM chapters WHERE retired IS NULL");
        while (all.next())
            known.insert(all.integer(0), {all.integer(1), all.text(2), all.blob(3)});
    }
    if (!m_db->begin())
        return;
    for (const LiveRecord &record : records) {
        const auto found = known.constFind(record.recno);
        if (found != known.cend()) {
            // The text is read only when the name differs and a hash was stored. Say id 7 was last
            // seen on record 3 as "A" and the record is now "B": with the same text hash it is a
            // rename and 7 stays; with another hash, or none stored, 7 is retired and record 3
            // gets a new id.
            const bool same = found->name == record.name
                              || (!found->hash.isEmpty() && text_blobs::hashOf(textOf(record.recno)) == found->hash);
            if (same) {
                m_byRecno.insert(record.recno, found->id);
                known.erase(found);
                continue;
            }
            // Another chapter sits on this number now (the file was changed while the two disagreed).
            retire(found->id);
            known.erase(found);
        }
        create(record.recno, record.name);
    }
    // Records that are gone: removed while this database could not hear of it.
    for (const Known &gone : std::as_const(known))
        retire(gone.id);
    // After a failed commit the new ids exist nowhere, so the cache is emptied and idFor looks
    // each record up in the table again.
    if (!m_db->commit()) {
        m_db->rollback();
        m_byRecno.clear();
    }
}

qint64 ChapterIdentities::idFor(qint64 recno)
{
    dropStaleCache();
    if (!m_db->isOpen())
        return 0;
    if (const auto found = m_byRecno.constFind(recno); found != m_byRecno.cend())
        return found.value();
    // A record this run has not met (the database was replaced by a fresh one meanwhile).
    SqliteStatement existing(m_db->handle(), "SELECT id FROM chapters WHERE recno = ?1 AND retired IS NULL");
    existing.bind(1, recno);
    if (existing.next()) {
        m_byRecno.insert(recno, existing.integer(0));
        return existing.integer(0);
    }
    // The name stays empty until noteSeen fills it in.
    return create(recno, QString());
}

qint64 ChapterIdentities::appended(qint64 recno, qint64 reuseId)
{
    dropStaleCache();
    if (!m_db->isOpen())
        return 0;
    SqliteStatement stale(m_db->handle(), "SELECT id FROM chapters WHERE recno = ?1 AND retired IS NULL");
    stale.bind(1, recno);
    if (stale.next())
        retire(stale.integer(0));
    m_byRecno.remove(recno);
    if (reuseId > 0) {
        SqliteStatement back(m_db->handle(),
                             "UPDATE chapters SET recno = ?2, retired = NULL WHERE id = ?1 AND retired IS NOT NULL");
        back.bind(1, reuseId);
        back.bind(2, recno);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count tells
        // whether a retired chapter really came back. Otherwise the record gets a new identity
        // below.
        if (back.step() == SQLITE_DONE && sqlite3_changes(m_db->handle()) == 1) {
            m_byRecno.insert(recno, reuseId);
            return reuseId;
        }
    }
    return create(recno, QString());
}

void ChapterIdentities::removed(qint64 recno)
{
    dropStaleCache();
    if (!m_db->isOpen())
        return;
    const qint64 id = idFor(recno);
    // The cached link is dropped only once the row is retired; after a failed write it stays.
    if (id > 0 && retire(id))
        m_byRecno.remove(recno);
}

// Two passes let chapters trade places: with id 10 on record 4 and id 11 on record 5, both are
// first set to NULL, then 10 goes to 5 and 11 to 4. After a false the first pass may already have
// run, so the caller has to roll back.
bool ChapterIdentities::reassign(const QList<qint64> &recnos, const QList<qint64> &ids)
{
    dropStaleCache();
    if (!m_db->isOpen() || recnos.size() != ids.size())
        return false;
    // Off their records first: a record is held by one live chapter at a time.
    for (const qint64 id : ids) {
        SqliteStatement clear(m_db->handle(), "UPDATE chapters SET recno = NULL WHERE id = ?1");
        clear.bind(1, id);
        if (clear.step() != SQLITE_DONE)
            return false;
    }
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SqliteStatement place(m_db->handle(), "UPDATE chapters SET recno = ?2 WHERE id = ?1");
        place.bind(1, ids[i]);
        place.bind(2, recnos[i]);
        if (place.step() != SQLITE_DONE)
            return false;
    }
    // The cache follows only when all writes have succeeded, so a false return leaves it as it
    // was.
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_byRecno.insert(recnos[i], ids[i]);
    return true;
}

void ChapterIdentities::noteSeen(qint64 id, const QString &name, const QByteArray &textHash)
{
    if (!m_db->isOpen() || id <= 0)
        return;
    // IS NOT also compares NULL, so a row without a hash yet is updated, where <> would skip it. A
    // row that already holds both values is not written again. reconcile compares against these
    // two columns at the next start.
    SqliteStatement update(m_db->handle(),
                           "UPDATE chapters SET name = ?2, text_hash = ?3 WHERE id = ?1"
                           " AND (name IS NOT ?2 OR text_hash IS NOT ?3)");
    update.bind(1, id);
    update.bind(2, name);
    update.bindBlob(3, textHash);
    const int rc = update.step();
    if (rc != SQLITE_DONE)
        m_db->recoverFromWriteFailure(rc);
}

qint64 ChapterIdentities::recordOf(const QString &uid) const
{
    if (!m_db->isOpen())
        return 0;
    SqliteStatement find(m_db->handle(), "SELECT recno FROM chapters WHERE uid = ?1 AND retired IS NULL");
    find.bind(1, uid);
    return find.next() ? find.integer(0) : 0;
}

} // namespace aurvane
