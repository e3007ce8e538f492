/*
 * Keeps the earlier texts of each chapter as `versions` rows that point at shared `texts` rows.
 * Saving compares the new text's hash with the chapter's newest one and, when they differ, writes
 * text and version in a single transaction. Saving and the newest-text check share an in-memory
 * cache of newest hashes plus one full text, refreshed after a commit and emptied when the
 * database generation changes. Thinning deletes surplus versions first and then the texts nothing
 * points at.
 */
#include "storage/version_store.h"

#include "storage/chapter_identities.h"
#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"
#include "storage/text_diff.h"
#include "storage/version_thinning.h"

namespace aurvane {

QString versionReasonText(VersionReason reason)
{
    switch (reason) {
    case VersionReason::LeftChapter:
        return QStringLiteral("离开本章");
    case VersionReason::StillChanging:
        return QStringLiteral("写作中");
    case VersionReason::BeforeHalfWidth:
        return QStringLiteral("半角转换前");
    case VersionReason::BeforeRestore:
        return QStringLiteral("恢复前");
    case VersionReason::BeforeBigEdit:
        return QStringLiteral("大段删改前");
    case VersionReason::Daily:
        return QStringLiteral("每日");
    case VersionReason::BeforeReplace:
        return QStringLiteral("替换前");
    case VersionReason::BeforeLayout:
        return QStringLiteral("排版前");
    case VersionReason::OtherComputer:
        return QStringLiteral("另一台电脑");
    }
    // versions() casts the stored number straight to the enum, so a value outside it ends here
    // with an empty label.
    return {};
}

VersionStore::VersionStore(CompanionDatabase *db, ChapterIdentities *identities, WallClock clock,
                           CharacterCounter counter)
    : m_db(db)
    , m_identities(identities)
    , m_clock(std::move(clock))
    , m_counter(std::move(counter))
{
}

// A chapter without versions yields an empty hash, which is cached as well; no SHA-256 equals it,
// so a first take() always sees a change.
VersionStore::Newest VersionStore::newestOf(qint64 chapterId)
{
    // Hashes and text ids cached under another generation need not match the database now open, so
    // they go before any lookup. Chapter 0 stands for none, as take() accepts only ids above 0.
    if (m_generation != m_db->generation()) {
        m_newestHash.clear();
        m_lastChapter = 0;
        m_lastText.clear();
        m_generation = m_db->generation();
    }
    Newest newest;
    if (const auto found = m_newestHash.constFind(chapterId); found != m_newestHash.cend()) {
        newest.hash = found.value();
        // Hashes are kept for many chapters, but the text only for the one saved last; any other
        // chapter goes on to the query to get its text.
        if (chapterId == m_lastChapter) {
            newest.textId = m_lastTextId;
            newest.text = m_lastText;
            return newest;
        }
    }
    SqliteStatement select(m_db->handle(),
                           "SELECT t.hash, t.id FROM versions v JOIN texts t ON t.id = v.text"
                           " WHERE v.chapter = ?1 ORDER BY v.taken DESC, v.id DESC LIMIT 1");
    select.bind(1, chapterId);
    if (select.next()) {
        newest.hash = select.blob(0);
        bool ok = false;
        newest.text = text_blobs::load(m_db->handle(), select.integer(1), &ok);
        // When the newest text cannot be read its hash still counts, but id 0 tells store() to use
        // no base.
        newest.textId = ok ? select.integer(1) : 0;
    }
    m_newestHash.insert(chapterId, newest.hash);
    return newest;
}

// Also true when the database is closed or the chapter has no id, the cases in which take() would
// save nothing.
bool VersionStore::isNewest(qint64 recno, const QString &text)
{
    if (!m_db->isOpen())
        return true;
    const qint64 chapter = m_identities->idFor(recno);
    if (chapter <= 0)
        return true;
    const auto found = m_newestHash.constFind(chapter);
    // newestOf() may have to decode a whole text, so a cached hash is preferred.
    const QByteArray newest = found != m_newestHash.cend() ? found.value() : newestOf(chapter).hash;
    return newest == text_blobs::hashOf(text);
}

// True only when a new version was committed; unchanged text gives false just as a failure does.
bool VersionStore::take(qint64 recno, const QString &name, const QString &text, VersionReason reason)
{
    // One more try after a damaged file was replaced by a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_db->isOpen())
            return false;
        // Looked up on each attempt, because an id from the replaced file need not exist in the
        // fresh one.
        const qint64 chapter = m_identities->idFor(recno);
        if (chapter <= 0)
            return false;
        const QByteArray hash = text_blobs::hashOf(text);
        const Newest newest = newestOf(chapter);
        // Only the newest version is compared: going from text A to B and back to A makes three
        // versions, though both A versions share one text row.
        if (newest.hash == hash) {
            m_identities->noteSeen(chapter, name, hash);
            return false;
        }
        // Done before begin(), so no transaction stays open during the comparison. For a first
        // version newest.text is empty: 1,200 counted characters give added 1200, removed 0.
        const DiffCounts counts = diffCounts(newest.text, text, m_counter);
        int code = SQLITE_OK;
        qint64 storedId = 0;
        if (!m_db->begin()) {
            code = sqlite3_errcode(m_db->handle());
        } else {
            // Against the chapter's newest text: a few sentences apart, the delta is what changed.
            const qint64 textId = text_blobs::store(m_db->handle(), text, hash, &code, newest.textId, newest.text);
            storedId = textId;
            if (textId > 0) {
                SqliteStatement insert(m_db->handle(),
                                       "INSERT INTO versions (chapter, taken, reason, name, text, chars, added, removed)"
                                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
                insert.bind(1, chapter);
                insert.bind(2, m_clock().toMSecsSinceEpoch());
                insert.bind(3, qint64(reason));
                insert.bind(4, name);
                insert.bind(5, textId);
                insert.bind(6, m_counter(text));
                insert.bind(7, qint64(counts.added));
                insert.bind(8, qint64(counts.removed));
                code = insert.step();
                // SQLITE_DONE becomes SQLITE_OK, the value tested below, only through a successful
                // commit.
                if (code == SQLITE_DONE) {
                    // Inside the transaction, so whatever this writes to the same database is kept
                    // or rolled back together with the version.
                    m_identities->noteSeen(chapter, name, hash);
                    code = m_db->commit() ? SQLITE_OK : sqlite3_errcode(m_db->handle());
                }
            }
        }
        if (code == SQLITE_OK) {
            // Set only after the commit, so the cache never names a rolled-back row. The kept text
            // spares the next take() of this chapter from decoding its base.
            m_newestHash.insert(chapter, hash);
            m_lastChapter = chapter;
            m_lastTextId = storedId;
            m_lastText = text;
            return true;
        }
        m_db->rollback();
        // With the hash gone, newestOf() passes over the kept text too and asks the database
        // again.
        m_newestHash.remove(chapter);
        if (!m_db->recoverFromWriteFailure(code))
            return false;
    }
    return false;
}

QList<VersionInfo> VersionStore::versions(qint64 recno)
{
    QList<VersionInfo> result;
    if (!m_db->isOpen())
        return result;
    const qint64 chapter = m_identities->idFor(recno);
    // The same order as in newestOf(), id breaking ties within a millisecond, so the first entry
    // is the version take() compares with.
    SqliteStatement select(m_db->handle(),
                           "SELECT id, taken, reason, name, chars, added, removed FROM versions"
                           " WHERE chapter = ?1 ORDER BY taken DESC, id DESC");
    select.bind(1, chapter);
    while (select.next()) {
        result.append({select.integer(0), QDateTime::fromMSecsSinceEpoch(select.integer(1)),
                       VersionReason(select.integer(2)), select.text(3), select.integer(4), select.integer(5),
                       select.integer(6)});
    }
    return result;
}

Result<QString> VersionStore::read(qint64 versionId) const
{
    return text_blobs::readReferenced(m_db->handle(), "SELECT text FROM versions WHERE id = ?1", versionId);
}

QString VersionStore::text(qint64 versionId, bool *ok) const
{
    const Result<QString> text = read(versionId);
    // An empty text and a failed read both return an empty string; only `ok` tells them apart.
    if (ok)
        *ok = text.ok();
    return text ? text.value() : QString();
}

int VersionStore::thin()
{
    if (!m_db->isOpen() || !m_db->begin())
        return 0;
    QHash<qint64, QList<TakenVersion>> byChapter;
    {
        // All rows are collected first and this statement's scope ends before the deletes, so no
        // row is removed from under a running select.
        SqliteStatement all(m_db->handle(), "SELECT chapter, id, taken FROM versions");
        while (all.next())
            byChapter[all.integer(0)].append({all.integer(1), all.integer(2)});
    }
    const QDateTime now = m_clock();
    int dropped = 0;
    SqliteStatement remove(m_db->handle(), "DELETE FROM versions WHERE id = ?1");
    for (const QList<TakenVersion> &versions : std::as_const(byChapter)) {
        for (const qint64 id : versionsToDrop(versions, now)) {
            remove.bind(1, id);
            if (remove.run())
                ++dropped;
            remove.reset();
        }
    }
    // Must follow the deletes, which are what leave texts without a version, and stay in their
    // transaction, so a failed commit brings back versions and texts together.
    text_blobs::removeUnused(m_db->handle());
    if (!m_db->commit()) {
        m_db->rollback();
        return 0;
    }
    // Thinning keeps the newest version of every chapter (its row may be re-stored, never renumbered),
    // so the cached newest texts stay right.
    sqlite3_exec(m_db->handle(), "PRAGMA incremental_vacuum", nullptr, nullptr, nullptr);
    return dropped;
}

} // namespace aurvane
