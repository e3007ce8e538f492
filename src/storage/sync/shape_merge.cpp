/*
 * Merges another computer's chapter states, volumes and cards into the open local companion
 * database. Both sides, and the shared base when one can be read, are turned into a Shape keyed by
 * chapter uid, so databases with different row numbers can be compared; cards are read row by row
 * straight from the other database. The local Shape is taken before the first write, then the
 * three merge steps run in order on the same connection and share one changed flag. A step that
 * fails stops the ones after it, and undoing what was already written is left to the caller's
 * transaction.
 */
#include "storage/sync/shape_merge.h"

#include "storage/sqlite_statement.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <algorithm>
#include <memory>
#include <optional>

namespace aurvane {

namespace {

struct CloseDb {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db openReadOnly(const QString &path)
{
    sqlite3 *db = nullptr;
    // SQLite usually hands back a handle even when opening fails, so the handle gets its owner
    // before the result code is looked at; otherwise a failed open would leak it.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    Db owned(db);
    return rc == SQLITE_OK ? std::move(owned) : Db();
}

// The shape by chapter identity: the identities travel, the row numbers do not.
struct Shape {
    // A uid that is absent here reads as state 0, so a stored 0 and a missing row compare as
    // equal.
    QHash<QString, int> states;               // non-draft chapters only
    QList<QPair<QString, QString>> volumes;   // first chapter's identity and name, by identity
};

Shape shapeOf(sqlite3 *db)
{
    Shape shape;
    // This one check covers the volumes as well: without chapter_states they are not read either.
    if (!hasTable(db, "chapter_states"))
        return shape; // a snapshot from before the novel had a shape
    SqliteStatement states(db, "SELECT c.uid, s.state FROM chapter_states s JOIN chapters c ON c.id = s.chapter"
                               " WHERE c.uid IS NOT NULL AND s.state <> 0");
    while (states.next())
        shape.states.insert(states.text(0), int(states.integer(1)));
    SqliteStatement volumes(db, "SELECT c.uid, v.name FROM volumes v JOIN chapters c ON c.id = v.first_chapter"
                                " WHERE c.uid IS NOT NULL ORDER BY c.uid");
    while (volumes.next())
        shape.volumes.append({volumes.text(0), volumes.text(1)});
    return shape;
}

// No base and an empty base are different answers: nullopt makes the merges use their rules for
// two sides only, while an empty Shape says that no chapter had a state and there were no volumes.
std::optional<Shape> shapeOfFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const Db db = openReadOnly(path);
    if (!db)
        return std::nullopt;
    return shapeOf(db.get());
}

// Decides chapter by chapter. With a base, theirs is taken only if this side still has the base's
// state: base 0, mine 0, theirs 2 writes 2, but base 0, mine 1, theirs 2 keeps 1.
bool mergeStates(sqlite3 *local, const Shape &here, const Shape &other, const Shape *base, bool *changed)
{
    // A uid that only the base knows has state 0 on both sides now, so these two key lists are
    // enough. Sorting first lets unique() drop the uids found in both.
    QList<QString> uids = here.states.keys() + other.states.keys();
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    SqliteStatement set(local, "INSERT OR REPLACE INTO chapter_states (chapter, state)"
                               " SELECT id, ?2 FROM chapters WHERE uid = ?1");
    SqliteStatement clear(local, "DELETE FROM chapter_states WHERE chapter IN (SELECT id FROM chapters WHERE uid = ?1)");
    for (const QString &uid : std::as_const(uids)) {
        const int mine = here.states.value(uid, 0);
        const int theirs = other.states.value(uid, 0);
        if (mine == theirs)
            continue;
        // Without a shared snapshot a state someone set beats the draft nobody chose.
        const bool takeTheirs = base ? mine == base->states.value(uid, 0) : mine == 0;
        if (!takeTheirs)
            continue;
        // State 0 is stored as no row at all, so a return to it deletes. That statement has a
        // single parameter, hence the second bind only for other states.
        SqliteStatement &write = theirs == 0 ? clear : set;
        write.reset();
        write.bind(1, uid);
        if (theirs != 0)
            write.bind(2, qint64(theirs));
        if (write.step() != SQLITE_DONE)
            return false;
        *changed = true;
    }
    return true;
}

// Takes or keeps the volume list as a whole; names from the two sides are never mixed.
bool mergeVolumes(sqlite3 *local, const Shape &here, const Shape &other, const Shape *base, bool otherIsNewer,
                  bool *changed)
{
    if (here.volumes == other.volumes)
        return true;
    const bool hereChanged = !base || here.volumes != base->volumes;
    const bool otherChanged = !base || other.volumes != base->volumes;
    // With base [A], here [A] and theirs [A, B], only the other side changed, so its list is taken
    // even when otherIsNewer is false. That flag decides only when both changed, or when there is
    // no base and this side already has volumes.
    const bool takeTheirs = base ? otherChanged && (!hereChanged || otherIsNewer) : here.volumes.isEmpty() || otherIsNewer;
    if (!takeTheirs)
        return true;
    if (sqlite3_exec(local, "DELETE FROM volumes", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // A volume whose first chapter is unknown or retired here selects no row; the step still ends
    // in SQLITE_DONE, so that volume is left out without failing the merge.
    SqliteStatement insert(local, "INSERT OR IGNORE INTO volumes (first_chapter, name)"
                                  " SELECT id, ?2 FROM chapters WHERE uid = ?1 AND retired IS NULL");
    for (const auto &[uid, name] : other.volumes) {
        insert.reset();
        insert.bind(1, uid);
        insert.bind(2, name);
        if (insert.step() != SQLITE_DONE)
            return false;
    }
    *changed = true;
    return true;
}

// Walks the other side's cards and looks each up here by category and name. Nothing is deleted, so
// a card that exists only here stays as it is.
bool mergeCards(sqlite3 *local, sqlite3 *other, bool *changed)
{
    if (!hasTable(other, "cards"))
        return true;
    // Naming a missing column would make the whole query invalid, so the table is asked first;
    // without the column, the creation time stands in for the time of change.
    const bool theirsDated = [&] {
        SqliteStatement columns(other, "SELECT 1 FROM pragma_table_info('cards') WHERE name = 'changed'");
        return columns.next();
    }();
    SqliteStatement theirs(other, theirsDated ? "SELECT category, name, aliases, description, notes, created,"
                                                " coalesce(changed, created) FROM cards"
                                              : "SELECT category, name, aliases, description, notes, created, created FROM cards");
    SqliteStatement find(local, "SELECT id, coalesce(changed, created), aliases, description, notes FROM cards"
                                " WHERE category = ?1 AND name = ?2");
    SqliteStatement insert(local, "INSERT INTO cards (category, name, aliases, description, notes, created, changed)"
                                  " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    SqliteStatement update(local, "UPDATE cards SET aliases = ?2, description = ?3, notes = ?4, changed = ?5 WHERE id = ?1");
    while (theirs.next()) {
        find.reset();
        find.bind(1, theirs.text(0));
        find.bind(2, theirs.text(1));
        if (!find.next()) {
            insert.reset();
            // Result columns count from 0 and parameters from 1, so columns 0 to 4 fill ?1 to ?5.
            for (int column = 0; column < 5; ++column)
                insert.bind(column + 1, theirs.text(column));
            insert.bind(6, theirs.integer(5));
            insert.bind(7, theirs.integer(6));
            if (insert.step() != SQLITE_DONE)
                return false;
            *changed = true;
            continue;
        }
        const bool same = find.text(2) == theirs.text(2) && find.text(3) == theirs.text(3) && find.text(4) == theirs.text(4);
        // Equal texts are skipped even if the times differ, and a tie keeps the local card: 200
        // against 150 overwrites, 150 against 150 does not.
        if (same || theirs.integer(6) <= find.integer(1))
            continue;
        update.reset();
        update.bind(1, find.integer(0));
        update.bind(2, theirs.text(2));
        update.bind(3, theirs.text(3));
        update.bind(4, theirs.text(4));
        // The card keeps the time of the other side's edit, not the time of this merge, so later
        // comparisons still go by when the text was written.
        update.bind(5, theirs.integer(6));
        if (update.step() != SQLITE_DONE)
            return false;
        *changed = true;
    }
    return true;
}

} // namespace

Result<bool> mergeShapeAndCards(sqlite3 *local, const QString &otherCompanion, const QString &baseCompanion,
                                bool otherIsNewer)
{
    const Db other = openReadOnly(otherCompanion);
    if (!other)
        return Result<bool>::failure(QStringLiteral("无法读取“%1”").arg(otherCompanion));
    const Shape here = shapeOf(local);
    const Shape theirs = shapeOf(other.get());
    // A base that is missing or cannot be opened is no error, unlike the other side's database
    // above.
    const std::optional<Shape> base = shapeOfFile(baseCompanion);
    bool changed = false;
    const bool ok = mergeStates(local, here, theirs, base ? &*base : nullptr, &changed)
                    && mergeVolumes(local, here, theirs, base ? &*base : nullptr, otherIsNewer, &changed)
                    && mergeCards(local, other.get(), &changed);
    if (!ok)
        return Result<bool>::failure(QStringLiteral("无法写入写作记录.db：%1").arg(QString::fromUtf8(sqlite3_errmsg(local))));
    return changed;
}

} // namespace aurvane
