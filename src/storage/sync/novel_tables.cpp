/*
 * Reads and writes the novel's tables directly in SQL, for the sync's own use. Reading joins the
 * two databases: the records give order, name and text, the companion database gives each record
 * its identity. The fingerprint builds on that reading and adds history, shape and day figures, so
 * two copies can be compared by one hash. Bringing over history goes the other way, from a
 * companion database opened read-only into a connection the caller owns, and leaves the
 * transaction to that caller.
 */
#include "storage/sync/novel_tables.h"

#include "platform/text_codec.h"
#include "storage/character_counter.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <memory>

namespace aurvane::novel_tables {

namespace {

struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

// SQLite usually hands out a handle even when opening fails, and the error message lives in it. So
// the handle is owned before the check and closed after the message is built.
Result<Db> openReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    Db owned(db);
    if (rc != SQLITE_OK)
        return Result<Db>::failure(QStringLiteral("无法打开“%1”：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    sqlite3_busy_timeout(db, 2000);
    return owned;
}

QString unreadable(const QString &path, sqlite3 *db)
{
    return QStringLiteral("无法读取“%1”：%2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

// Chapters come back in record order, and mergers and rewrites rely on that order as the list's
// order. Either database failing to open or to answer its query fails the whole read, so a partial
// setup isn't mistaken for a short novel.
Result<QList<SyncChapter>> readChapters(const QString &chapterDatabase, const QString &companionDatabase)
{
    using Chapters = Result<QList<SyncChapter>>;
    Result<Db> companion = openReadOnly(companionDatabase);
    if (!companion)
        return Chapters::failure(companion.message());
    // Maps record number to identity. Retired identities are left out, as their records may have
    // passed to other chapters.
    QHash<qint64, QString> uidOf;
    {
        SqliteStatement select(companion.value().get(),
                               "SELECT recno, uid FROM chapters WHERE retired IS NULL AND recno IS NOT NULL");
        if (!select.isValid())
            return Chapters::failure(unreadable(companionDatabase, companion.value().get()));
        while (select.next())
            uidOf.insert(select.integer(0), select.text(1));
    }
    Result<Db> chapters = openReadOnly(chapterDatabase);
    if (!chapters)
        return Chapters::failure(chapters.message());
    QList<SyncChapter> list;
    SqliteStatement select(chapters.value().get(),
                           "SELECT recno, \"姓名\", \"学号\" FROM records WHERE deleted = 0 ORDER BY recno");
    if (!select.isValid())
        return Chapters::failure(unreadable(chapterDatabase, chapters.value().get()));
    while (select.next()) {
        // A record missing from the map gets an empty uid, which is replaced just below.
        SyncChapter chapter{uidOf.value(select.integer(0)), select.text(1), select.blob(2)};
        // A record the companion database never heard of: an identity from its content, so the same
        // chapter on both sides still meets itself.
        if (chapter.uid.isEmpty())
            chapter.uid = QStringLiteral("content-")
                          + QString::fromLatin1(QCryptographicHash::hash(QByteArray(chapter.name.toUtf8() + '\0' + chapter.text),
                                                                         QCryptographicHash::Sha1)
                                                    .toHex());
        list.append(std::move(chapter));
    }
    return list;
}

// Hashes content and order but no record numbers or row ids, which may differ between two
// computers holding the same novel. Reordering chapters changes the result, as they are fed in
// list order.
Result<QByteArray> fingerprint(const QString &chapterDatabase, const QString &companionDatabase)
{
    const Result<QList<SyncChapter>> chapters = readChapters(chapterDatabase, companionDatabase);
    if (!chapters)
        return Result<QByteArray>::failure(chapters.message());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const SyncChapter &chapter : chapters.value()) {
        // The zero bytes keep neighbouring fields apart: without them uid "ab" with name "c" would
        // hash like uid "a" with name "bc".
        hash.addData(QByteArray(chapter.uid.toUtf8() + '\0' + chapter.name.toUtf8() + '\0'));
        // Adds a digest of fixed length instead of the text, so the text needs no separator after
        // it.
        hash.addData(QCryptographicHash::hash(chapter.text, QCryptographicHash::Sha1));
    }
    Result<Db> companion = openReadOnly(companionDatabase);
    if (!companion)
        return Result<QByteArray>::failure(companion.message());
    // The sorting matters: without ORDER BY the rows could come in insertion order, and equal
    // histories could give different fingerprints. The same holds for the shape and day queries
    // below.
    SqliteStatement versions(companion.value().get(),
                             "SELECT c.uid, v.taken, t.hash FROM versions v JOIN chapters c ON c.id = v.chapter"
                             " JOIN texts t ON t.id = v.text ORDER BY c.uid, v.taken, t.hash");
    while (versions.next())
        hash.addData(QByteArray(versions.text(0).toUtf8() + '\0' + QByteArray::number(versions.integer(1)) + versions.blob(2)));
    // The shape and the cards travel too: a change to them alone is worth a snapshot.
    SqliteStatement shape(companion.value().get(),
                          "SELECT 's', c.uid, s.state FROM chapter_states s JOIN chapters c ON c.id = s.chapter"
                          " UNION ALL SELECT 'v', c.uid, v.name FROM volumes v JOIN chapters c ON c.id = v.first_chapter"
                          " UNION ALL SELECT 'c', category || char(0) || name, aliases || char(0) || description"
                          " || char(0) || notes FROM cards ORDER BY 1, 2, 3");
    while (shape.next())
        hash.addData(QByteArray(shape.text(0).toUtf8() + shape.text(1).toUtf8() + '\0' + shape.text(2).toUtf8() + '\n'));
    SqliteStatement days(companion.value().get(),
                         "SELECT day, net_chars, typed_chars, pasted_chars, active_seconds, goal FROM days ORDER BY day");
    while (days.next()) {
        QByteArray row = days.text(0).toUtf8();
        // Column 0 is the day itself; 1 to 5 are the figures, the goal last.
        for (int column = 1; column <= 5; ++column)
            row += ',' + QByteArray::number(days.integer(column));
        hash.addData(row);
    }
    return hash.result();
}

// Writes a version for a chapter known by its uid and creates the chapter's identity when there is
// none. It opens no transaction, so a caller needs one to undo an identity or text already written
// when a later insert fails.
bool insertVersion(sqlite3 *db, const QString &uid, const QString &name, const QString &text, qint64 takenMs,
                   int reason, const VersionFigures &figures)
{
    // Zero stands for not found.
    qint64 chapter = 0;
    {
        SqliteStatement find(db, "SELECT id FROM chapters WHERE uid = ?1");
        find.bind(1, uid);
        if (find.next())
            chapter = find.integer(0);
    }
    if (chapter == 0) {
        // The identity has no record, and ?2 fills both created and retired: it is retired from
        // the start, so readChapters() doesn't take it for a live chapter.
        SqliteStatement create(db, "INSERT INTO chapters (recno, name, created, retired, uid) VALUES (NULL, ?1, ?2, ?2, ?3)");
        create.bind(1, name);
        create.bind(2, takenMs);
        create.bind(3, uid);
        if (create.step() != SQLITE_DONE)
            return false;
        chapter = sqlite3_last_insert_rowid(db);
    }
    int code = SQLITE_OK;
    // The version row holds just the id of the text, so the text has to be stored first.
    const qint64 textId = text_blobs::store(db, text, text_blobs::hashOf(text), &code);
    if (textId <= 0)
        return false;
    SqliteStatement insert(db, "INSERT INTO versions (chapter, taken, reason, name, text, chars, added, removed)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.bind(1, chapter);
    insert.bind(2, takenMs);
    insert.bind(3, qint64(reason));
    insert.bind(4, name);
    insert.bind(5, textId);
    insert.bind(6, figures.characters);
    insert.bind(7, figures.added);
    insert.bind(8, figures.removed);
    return insert.step() == SQLITE_DONE;
}

// Takes the union of both histories. Run it inside a transaction, as LocalNovel::absorbHistory()
// does, because a failure may come after some versions have been inserted. The count returned
// covers versions, not days.
Result<int> absorbHistory(sqlite3 *local, const QString &otherCompanion)
{
    Result<Db> opened = openReadOnly(otherCompanion);
    if (!opened)
        return Result<int>::failure(opened.message());
    sqlite3 *other = opened.value().get();
    // A version is recognised by chapter uid, time taken and text hash together. Row ids can't
    // serve, as each database numbers its own rows. This makes a second import of the same
    // database skip what the first brought.
    QSet<QByteArray> known;
    {
        SqliteStatement mine(local, "SELECT c.uid, v.taken, t.hash FROM versions v JOIN chapters c ON c.id = v.chapter"
                                    " JOIN texts t ON t.id = v.text");
        while (mine.next())
            known.insert(mine.text(0).toUtf8() + '\0' + QByteArray::number(mine.integer(1)) + mine.blob(2));
    }
    int absorbed = 0;
    SqliteStatement theirs(other, "SELECT c.uid, v.taken, t.hash, v.reason, v.name, v.text, c.name, v.chars, v.added, v.removed"
                                  " FROM versions v JOIN chapters c ON c.id = v.chapter JOIN texts t ON t.id = v.text");
    if (!theirs.isValid())
        return Result<int>::failure(unreadable(otherCompanion, other));
    while (theirs.next()) {
        const QString uid = theirs.text(0);
        if (known.contains(uid.toUtf8() + '\0' + QByteArray::number(theirs.integer(1)) + theirs.blob(2)))
            continue;
        // Text ids are valid only in the database they come from, so the text is read there and
        // stored anew here by insertVersion().
        const Result<QString> text = text_blobs::read(other, theirs.integer(5));
        if (!text)
            continue; // a damaged text over there: the rest still comes over
        // The figures as the other computer's program worked them out for its list.
        const VersionFigures figures{theirs.integer(7), theirs.integer(8), theirs.integer(9)};
        if (!insertVersion(local, uid, theirs.text(4), text.value(), theirs.integer(1), int(theirs.integer(3)), figures))
            return Result<int>::failure(unreadable(QStringLiteral("写作记录.db"), local));
        ++absorbed;
    }
    SqliteStatement days(other, "SELECT day, net_chars, typed_chars, pasted_chars, active_seconds, goal FROM days");
    // Takes the larger figure, not the sum: 1200 characters here and 900 there give 1200, and
    // repeating the sync changes nothing, where adding would give 2100 and grow each time. The
    // goal set here wins; the other side's fills in only where this one is null.
    SqliteStatement merge(local,
                          "INSERT INTO days (day, net_chars, typed_chars, pasted_chars, active_seconds, goal)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(day) DO UPDATE SET"
                          " net_chars = max(coalesce(net_chars, 0), coalesce(excluded.net_chars, 0)),"
                          " typed_chars = max(coalesce(typed_chars, 0), coalesce(excluded.typed_chars, 0)),"
                          " pasted_chars = max(coalesce(pasted_chars, 0), coalesce(excluded.pasted_chars, 0)),"
                          " active_seconds = max(coalesce(active_seconds, 0), coalesce(excluded.active_seconds, 0)),"
                          " goal = coalesce(goal, excluded.goal)");
    while (days.next()) {
        merge.reset();
        merge.bind(1, days.text(0));
        for (int column = 1; column <= 5; ++column) {
            // Result columns count from 0 and parameters from 1, hence the + 1. Null is passed on
            // as null, so a day without a goal doesn't arrive with a goal of 0, which coalesce()
            // would then keep.
            if (days.isNull(column))
                merge.bindNull(column + 1);
            else
                merge.bind(column + 1, days.integer(column));
        }
        if (merge.step() != SQLITE_DONE)
            return Result<int>::failure(unreadable(QStringLiteral("写作记录.db"), local));
    }
    return absorbed;
}

} // namespace aurvane::novel_tables
