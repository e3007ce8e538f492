/*
 * Applies a merge plan to the novel on disk, which is spread over two SQLite databases: one holds
 * the chapter records, the other their identities and history. open() must come first, because it
 * opens the companion database and fills the two parallel lists of chapters and record numbers
 * that the other steps rely on. apply() then saves what would be lost, rewrites the records,
 * points the identities at them, stores conflicting texts and reads the lists back. The history
 * and shape steps each run in a transaction of their own on the companion connection.
 */
#include "storage/sync/local_novel.h"

#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/sqlite_statement.h"
#include "storage/sync/novel_tables.h"
#include "storage/sync/shape_merge.h"
#include "storage/text_blobs.h"
#include "storage/text_diff.h"

#include <memory>

namespace aurvane {

namespace {
// sqlite3_close() refuses to close while a prepared statement is still alive. Declare the handle
// before its statements, so that C++ destroys the statements first.
struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

QString sqliteFailure(const QString &file, sqlite3 *db)
{
    return QStringLiteral("无法写入“%1”：%2").arg(file, QString::fromUtf8(sqlite3_errmsg(db)));
}
} // namespace

LocalNovel::LocalNovel(QString chapterDatabase, QString companionDatabase, WallClock clock, CharacterCounter count)
    : m_chapterDatabase(std::move(chapterDatabase))
    , m_companionDatabase(std::move(companionDatabase))
    , m_machine(std::move(clock), count)
    , m_count(std::move(count))
{
}

Result<> LocalNovel::open(bool settleIdentities)
{
    // Here the identities belong to the writing window, so the chapter book isn't opened and
    // nothing is reconciled; the lists are read with the identities as they stand.
    if (!settleIdentities) {
        if (!m_machine.open(m_companionDatabase)) {
            const QString why = m_machine.takeMessage();
            return Result<>::failure(why.isEmpty() ? QStringLiteral("无法打开写作记录.db") : why);
        }
        return reload();
    }
    ChapterBook book;
    if (const Result<> opened = book.open(m_chapterDatabase); !opened)
        return opened;
    if (!m_machine.open(m_companionDatabase)) {
        const QString why = m_machine.takeMessage();
        return Result<>::failure(why.isEmpty() ? QStringLiteral("无法打开写作记录.db") : why);
    }
    // Must run before reload(), which looks up each record's identity in the companion database
    // and falls back to one made from the content where there is none.
    reconcileChapterIdentities(book, m_machine);
    book.close();
    return reload();
}

Result<> LocalNovel::reload()
{
    const Result<QList<SyncChapter>> chapters = novel_tables::readChapters(m_chapterDatabase, m_companionDatabase);
    if (!chapters)
        return Result<>::failure(chapters.message());
    m_chapters = chapters.value();
    // Filled with the same filter and order as readChapters() uses, so that index i means the same
    // chapter in both lists. Change one query and the other has to follow.
    m_recnos.clear();
    std::unique_ptr<sqlite3, CloseDb> db;
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(m_chapterDatabase.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db.reset(raw);
    SqliteStatement select(raw, "SELECT recno FROM records WHERE deleted = 0 ORDER BY recno");
    while (select.next())
        m_recnos.append(select.integer(0));
    // The lists come from separate connections. Differing lengths mean the indexes no longer pair
    // up, and going on would write chapters into the wrong records.
    if (m_recnos.size() != m_chapters.size())
        return Result<>::failure(QStringLiteral("无法读取“%1”").arg(m_chapterDatabase));
    return {};
}

Result<> LocalNovel::apply(const ChapterMerge &merge)
{
    if (!merge.changesHere && merge.conflicts.isEmpty())
        return {};
    // Taken once, so the conflict versions of one merge share the same timestamp.
    const QDateTime now = m_machine.now();
    for (const SyncChapter &gone : merge.removed) {
        // Found by equality with the chapter as loaded, so this has to run while m_chapters and
        // m_recnos still describe the list before the rewrite. The bin gets the position counted
        // from 1: index 2 is stored as 3.
        const qsizetype row = m_chapters.indexOf(gone);
        // An empty chapter (the starter one) holds nothing to bring back; its identity retires below.
        if (row < 0 || (gone.name.isEmpty() && gone.text.isEmpty()))
            continue;
        m_machine.recycleBin().add(m_recnos[row], gone.name, fromDiskText(gone.text), int(row + 1));
    }
    QList<qint64> recnos;
    // Fills recnos with the record of each merged chapter, in list order, which moveIdentities()
    // then needs.
    if (const Result<> written = rewriteRecords(merge.chapters, &recnos); !written)
        return written;
    if (const Result<> moved = moveIdentities(merge.chapters, recnos); !moved)
        return moved;
    sqlite3 *db = m_machine.database().handle();
    // Comes after moveIdentities(), so a chapter's identity row exists and its version attaches to
    // that. The versions share one transaction: if one fails, none is kept.
    if (!merge.conflicts.isEmpty()) {
        if (!m_machine.database().begin())
            return Result<>::failure(sqliteFailure(m_companionDatabase, db));
        for (const SyncChapter &theirs : merge.conflicts) {
            // Its figures against the text this computer kept, which the list shows it beside.
            const QString text = fromDiskText(theirs.text);
            // Stays empty when the merged list has no chapter with this identity; the whole
            // conflicting text then counts as added.
            QString kept;
            for (const SyncChapter &chapter : merge.chapters) {
                if (chapter.uid == theirs.uid)
                    kept = fromDiskText(chapter.text);
            }
            const DiffCounts counts = diffCounts(kept, text, m_count);
            const novel_tables::VersionFigures figures{m_count(text), counts.added, counts.removed};
            if (!novel_tables::insertVersion(db, theirs.uid, theirs.name, text, now.toMSecsSinceEpoch(),
                                             int(VersionReason::OtherComputer), figures)) {
                const QString why = sqliteFailure(m_companionDatabase, db);
                m_machine.database().rollback();
                return Result<>::failure(why);
            }
        }
        if (!m_machine.database().commit())
            return Result<>::failure(sqliteFailure(m_companionDatabase, db));
    }
    // The record numbers and chapters held here are outdated after the rewrite; a second apply()
    // needs the new ones.
    return reload();
}

// Reuses records by position, not by chapter. With records 1, 2 and 5 and a merged list of two
// chapters, records 1 and 2 take them and 5 is deleted; with four chapters, 1, 2 and 5 are reused
// and the fourth is inserted. Records marked deleted aren't in m_recnos and stay untouched.
Result<> LocalNovel::rewriteRecords(const QList<SyncChapter> &target, QList<qint64> *recnos)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(m_chapterDatabase.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, CloseDb> db(raw);
    if (rc != SQLITE_OK)
        return Result<>::failure(sqliteFailure(m_chapterDatabase, raw));
    sqlite3_busy_timeout(raw, 2000);
    // Takes the write lock at once, waiting up to 2 seconds for another connection. A plain BEGIN
    // would put that off to the first write.
    if (sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result<>::failure(sqliteFailure(m_chapterDatabase, raw));
    bool ok = true;
    {
        // The list's rows are the records in order: row i's record takes the target's chapter i.
        SqliteStatement update(raw, "UPDATE records SET \"姓名\" = ?2, \"学号\" = ?3 WHERE recno = ?1");
        SqliteStatement insert(raw, "INSERT INTO records (deleted, \"姓名\", \"学号\") VALUES (0, ?1, ?2)");
        SqliteStatement remove(raw, "DELETE FROM records WHERE recno = ?1");
        for (qsizetype i = 0; ok && i < target.size(); ++i) {
            const SyncChapter &chapter = target[i];
            if (i < m_recnos.size()) {
                recnos->append(m_recnos[i]);
                // An unchanged row isn't written, but its record number was appended above, since
                // recnos must have an entry for each target chapter.
                if (m_chapters[i].name == chapter.name && m_chapters[i].text == chapter.text)
                    continue;
                update.reset();
                update.bind(1, m_recnos[i]);
                update.bind(2, chapter.name);
                update.bindBlob(3, chapter.text);
                ok = update.step() == SQLITE_DONE;
            } else {
                insert.reset();
                insert.bind(1, chapter.name);
                insert.bindBlob(2, chapter.text);
                ok = insert.step() == SQLITE_DONE;
                // The new rowid serves as the chapter's recno from here on.
                recnos->append(sqlite3_last_insert_rowid(raw));
            }
        }
        // Runs when the merged list is shorter than the old one: the leftover records at the end
        // go.
        for (qsizetype i = target.size(); ok && i < m_recnos.size(); ++i) {
            remove.reset();
            remove.bind(1, m_recnos[i]);
            ok = remove.step() == SQLITE_DONE;
        }
    }
    if (!ok || sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Read before the ROLLBACK, whose own result would replace the connection's error message.
        const QString why = sqliteFailure(m_chapterDatabase, raw);
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return Result<>::failure(why);
    }
    return {};
}

// Works in three steps: park, place, retire. Live identities first get the negative of their id as
// record number, so two chapters that swap records 1 and 2 never both claim one record on the way.
// Each merged chapter then takes its real record, and whatever is still negative has no place in
// the merged list.
Result<> LocalNovel::moveIdentities(const QList<SyncChapter> &target, const QList<qint64> &recnos)
{
    CompanionDatabase &companion = m_machine.database();
    sqlite3 *db = companion.handle();
    if (!companion.begin())
        return Result<>::failure(sqliteFailure(m_companionDatabase, db));
    const qint64 now = m_machine.now().toMSecsSinceEpoch();
    // Off their records first: the records change hands among the live chapters.
    bool ok = sqlite3_exec(db, "UPDATE chapters SET recno = -id WHERE retired IS NULL", nullptr, nullptr, nullptr)
              == SQLITE_OK;
    SqliteStatement place(db, "UPDATE chapters SET recno = ?2, retired = NULL, name = ?3, text_hash = ?4 WHERE uid = ?1");
    SqliteStatement create(db, "INSERT INTO chapters (recno, name, text_hash, created, uid) VALUES (?2, ?3, ?4, ?5, ?1)");
    for (qsizetype i = 0; ok && i < target.size(); ++i) {
        const SyncChapter &chapter = target[i];
        // Hashed over the decoded text, not the bytes on disk, the same form in which texts go
        // into the recycle bin and the versions.
        const QByteArray hash = text_blobs::hashOf(fromDiskText(chapter.text));
        place.reset();
        place.bind(1, chapter.uid);
        place.bind(2, recnos[i]);
        place.bind(3, chapter.name);
        place.bindBlob(4, hash);
        ok = place.step() == SQLITE_DONE;
        // No row changed means this computer has no such identity: the chapter came from the other
        // side and gets a row under the uid it already has. An identity retired earlier is found
        // by the UPDATE and becomes live again.
        if (ok && sqlite3_changes(db) == 0) {
            create.reset();
            create.bind(1, chapter.uid);
            create.bind(2, recnos[i]);
            create.bind(3, chapter.name);
            create.bindBlob(4, hash);
            create.bind(5, now);
            ok = create.step() == SQLITE_DONE;
        }
    }
    if (ok) {
        // Retired rows are kept rather than deleted, so versions that refer to them still find
        // their chapter.
        SqliteStatement retire(db, "UPDATE chapters SET recno = NULL, retired = ?1 WHERE recno < 0");
        retire.bind(1, now);
        ok = retire.step() == SQLITE_DONE;
    }
    if (!ok || !companion.commit()) {
        const QString why = sqliteFailure(m_companionDatabase, db);
        companion.rollback();
        return Result<>::failure(why);
    }
    return {};
}

Result<int> LocalNovel::absorbHistory(const QString &otherCompanion)
{
    CompanionDatabase &companion = m_machine.database();
    if (!companion.begin())
        return Result<int>::failure(sqliteFailure(m_companionDatabase, companion.handle()));
    const Result<int> absorbed = novel_tables::absorbHistory(companion.handle(), otherCompanion);
    // The import itself opens no transaction, so a failure halfway is undone here. Its own message
    // is passed on; a failed commit reports SQLite's.
    if (!absorbed || !companion.commit()) {
        companion.rollback();
        return absorbed ? Result<int>::failure(sqliteFailure(m_companionDatabase, companion.handle())) : absorbed;
    }
    return absorbed;
}

Result<bool> LocalNovel::absorbShape(const QString &otherCompanion, const QString &baseCompanion, bool otherIsNewer)
{
    CompanionDatabase &companion = m_machine.database();
    if (!companion.begin())
        return Result<bool>::failure(sqliteFailure(m_companionDatabase, companion.handle()));
    // An empty baseCompanion means there is no shared snapshot to compare with. The result tells
    // whether anything changed here, and it counts only once the commit has succeeded.
    const Result<bool> merged = mergeShapeAndCards(companion.handle(), otherCompanion, baseCompanion, otherIsNewer);
    if (!merged || !companion.commit()) {
        companion.rollback();
        return merged ? Result<bool>::failure(sqliteFailure(m_companionDatabase, companion.handle())) : merged;
    }
    return merged;
}

} // namespace aurvane
