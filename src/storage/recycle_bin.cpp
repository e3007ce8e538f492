/*
 * Keeps deleted chapters as rows that refer to a separately stored text. Adding, restoring and
 * purging each run in one transaction that also covers the chapter's identity, its versions or
 * texts no longer in use, and a failed commit is rolled back. A chapter enters through add, leaves
 * through restored, or is dropped by purge once it is old enough.
 */
#include "storage/recycle_bin.h"

#include "storage/chapter_identities.h"
#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"

namespace aurvane {
namespace {
// 2,592,000,000 ms does not fit a 32-bit int, so the product has to start from a 64-bit value.
constexpr qint64 kKeepMs = 30LL * 24 * 3'600'000;
} // namespace

RecycleBin::RecycleBin(CompanionDatabase *db, ChapterIdentities *identities, WallClock clock, CharacterCounter counter)
    : m_db(db)
    , m_identities(identities)
    , m_clock(std::move(clock))
    , m_counter(std::move(counter))
{
}

bool RecycleBin::add(qint64 recno, const QString &name, const QString &text, int position)
{
    // A second attempt is made only if the database reports that it recovered from the write
    // failure. Everything, the chapter's identity included, is then fetched and written anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_db->isOpen())
            return false;
        const qint64 chapter = m_identities->idFor(recno);
        if (chapter <= 0 || !m_db->begin())
            return false;
        int code = SQLITE_OK;
        const qint64 textId = text_blobs::store(m_db->handle(), text, text_blobs::hashOf(text), &code);
        if (textId > 0) {
            SqliteStatement insert(m_db->handle(),
                                   "INSERT INTO recycle_bin (chapter, deleted_at, name, text, chars, position)"
                                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            insert.bind(1, chapter);
            insert.bind(2, m_clock().toMSecsSinceEpoch());
            insert.bind(3, name);
            insert.bind(4, textId);
            insert.bind(5, m_counter(text));
            insert.bind(6, qint64(position));
            code = insert.step();
            if (code == SQLITE_DONE) {
                // The identity is retired only after the row is in, and before the commit, so both
                // belong to the same transaction.
                m_identities->removed(recno);
                // The error code is taken before the rollback below, which could replace it;
                // recovery is decided by this code.
                code = m_db->commit() ? SQLITE_OK : sqlite3_errcode(m_db->handle());
            }
        }
        if (code == SQLITE_OK)
            return true;
        m_db->rollback();
        if (!m_db->recoverFromWriteFailure(code))
            return false;
    }
    return false;
}

QList<RecycledChapter> RecycleBin::entries() const
{
    QList<RecycledChapter> result;
    // The id settles the order of entries deleted in the same millisecond.
    SqliteStatement select(m_db->handle(),
                           "SELECT id, deleted_at, name, chars, position FROM recycle_bin"
                           " ORDER BY deleted_at DESC, id DESC");
    while (select.next()) {
        result.append({select.integer(0), QDateTime::fromMSecsSinceEpoch(select.integer(1)), select.text(2),
                       select.integer(3), int(select.integer(4))});
    }
    return result;
}

Result<QString> RecycleBin::read(qint64 entryId) const
{
    return text_blobs::readReferenced(m_db->handle(), "SELECT text FROM recycle_bin WHERE id = ?1", entryId);
}

// A failed read and an empty chapter both give an empty string; only ok tells them apart.
QString RecycleBin::text(qint64 entryId, bool *ok) const
{
    const Result<QString> text = read(entryId);
    if (ok)
        *ok = text.ok();
    return text ? text.value() : QString();
}

bool RecycleBin::restored(qint64 entryId, qint64 recno)
{
    if (!m_db->isOpen() || !m_db->begin())
        return false;
    // The chapter has to be read before its row is deleted. The inner block ends the select before
    // the delete and the commit follow.
    qint64 chapter = 0;
    {
        SqliteStatement select(m_db->handle(), "SELECT chapter FROM recycle_bin WHERE id = ?1");
        select.bind(1, entryId);
        if (select.next())
            chapter = select.integer(0);
    }
    SqliteStatement remove(m_db->handle(), "DELETE FROM recycle_bin WHERE id = ?1");
    remove.bind(1, entryId);
    const bool removedEntry = remove.run();
    m_identities->appended(recno, chapter);
    // Must come after the delete, since the text counts as used while the entry refers to it.
    text_blobs::removeUnused(m_db->handle());
    if (!removedEntry || !m_db->commit()) {
        m_db->rollback();
        return false;
    }
    return true;
}

int RecycleBin::purge()
{
    if (!m_db->isOpen() || !m_db->begin())
        return 0;
    // One cutoff serves both deletes, so they agree on which entries have expired.
    const qint64 cutoff = m_clock().toMSecsSinceEpoch() - kKeepMs;
    // Versions go with the last entry of a chapter that stays retired.
    SqliteStatement versions(m_db->handle(),
                             "DELETE FROM versions WHERE chapter IN (SELECT r.chapter FROM recycle_bin r"
                             " JOIN chapters c ON c.id = r.chapter WHERE c.retired IS NOT NULL"
                             " GROUP BY r.chapter HAVING MAX(r.deleted_at) < ?1)");
    versions.bind(1, cutoff);
    versions.run();
    SqliteStatement entries(m_db->handle(), "DELETE FROM recycle_bin WHERE deleted_at < ?1");
    entries.bind(1, cutoff);
    entries.run();
    // Read before removeUnused, whose own deletes would replace the count.
    const int purged = sqlite3_changes(m_db->handle());
    text_blobs::removeUnused(m_db->handle());
    if (!m_db->commit()) {
        m_db->rollback();
        return 0;
    }
    return purged;
}

} // namespace aurvane
