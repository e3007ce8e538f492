#include "storage/text_blobs.h"

#include "storage/sqlite_statement.h"
#include "storage/text_chain_reader.h"
#include "storage/zstd_frames.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>

namespace aurvane::text_blobs {
namespace {
// What thinning may keep decoded while it re-stores the texts of one pass: a few versions of the
// longest chapters.
constexpr qsizetype kRebaseCacheBytes = 64 * 1024 * 1024;

struct Encoded {
    QByteArray data;
    qint64 base = 0; // 0: whole
    int depth = 0;   // deltas between this row and a whole text
};

// A delta only when it is much smaller than the whole text (a rewritten chapter is stored whole and
// starts a fresh chain) and the chain stays within kLongestChain frames.
Encoded encode(const QByteArray &utf8, qint64 base, const QByteArray &baseUtf8, int baseDepth)
{
    Encoded whole{zstd_frames::compressWhole(utf8), 0, 0};
    if (base <= 0 || baseUtf8.isEmpty() || baseDepth + 1 >= kLongestChain)
        return whole;
    QByteArray delta = zstd_frames::compressAgainst(utf8, baseUtf8);
    if (delta.isEmpty() || delta.size() * 2 > whole.data.size())
        return whole;
    return {std::move(delta), base, baseDepth + 1};
}

// Binds data, base and depth to ?1, ?2 and ?3.
void bindEncoded(SqliteStatement &statement, const Encoded &encoded)
{
    statement.bindBlob(1, encoded.data);
    if (encoded.base > 0)
        statement.bind(2, encoded.base);
    else
        statement.bindNull(2);
    statement.bind(3, qint64(encoded.depth));
}

struct BaseRow {
    bool found = false;
    QByteArray hash;
    int depth = 0;
};

BaseRow baseRow(sqlite3 *db, qint64 id)
{
    SqliteStatement select(db, "SELECT hash, depth FROM texts WHERE id = ?1");
    select.bind(1, id);
    if (!select.next())
        return {};
    return {true, select.blob(0), int(select.integer(1))};
}

// The whole text at the bottom of the row's chain.
qint64 rootOf(sqlite3 *db, qint64 id)
{
    SqliteStatement select(db, "SELECT base FROM texts WHERE id = ?1");
    for (int step = 0; step < kLongestChain * 16; ++step) {
        select.reset();
        select.bind(1, id);
        if (!select.next() || select.isNull(0))
            return id;
        id = select.integer(0);
    }
    return 0;
}

// Stores the kept row `id` again against `ancestor` (0: whole) and moves the rows standing on it up
// by as many links as it lost. False when the row or its new base cannot be read: it stays as it was.
bool rebase(sqlite3 *db, TextChainReader &reader, qint64 id, qint64 ancestor)
{
    const Result<QByteArray> text = reader.utf8(id);
    if (!text)
        return false;
    SqliteStatement depthOf(db, "SELECT depth FROM texts WHERE id = ?1");
    depthOf.bind(1, id);
    if (!depthOf.next())
        return false;
    const qint64 oldDepth = depthOf.integer(0);
    QByteArray baseUtf8;
    int baseDepth = 0;
    if (ancestor > 0) {
        const Result<QByteArray> base = reader.utf8(ancestor);
        const BaseRow row = baseRow(db, ancestor);
        if (base && row.found) {
            baseUtf8 = base.value();
            baseDepth = row.depth;
        } else {
            ancestor = 0;
        }
    }
    const Encoded encoded = encode(text.value(), ancestor, baseUtf8, baseDepth);
    if (encoded.data.isEmpty())
        return false;
    SqliteStatement update(db, "UPDATE texts SET data = ?1, base = ?2, depth = ?3 WHERE id = ?4");
    bindEncoded(update, encoded);
    update.bind(4, id);
    if (update.step() != SQLITE_DONE)
        return false;
    SqliteStatement shift(db,
                          "WITH RECURSIVE above(id) AS (SELECT id FROM texts WHERE base = ?1"
                          " UNION ALL SELECT t.id FROM texts t JOIN above a ON t.base = a.id)"
                          " UPDATE texts SET depth = depth - ?2 WHERE id IN (SELECT id FROM above)");
    shift.bind(1, id);
    shift.bind(2, oldDepth - encoded.depth);
    return shift.step() == SQLITE_DONE;
}

constexpr const char *kUnused = "id NOT IN (SELECT text FROM versions) AND id NOT IN (SELECT text FROM recycle_bin)";
} // namespace

QByteArray hashOf(QStringView text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray compress(QStringView text)
{
    return zstd_frames::compressWhole(text.toUtf8());
}

QString decompress(const QByteArray &data, bool *ok)
{
    const std::optional<QByteArray> utf8 = zstd_frames::decompress(data);
    if (ok)
        *ok = utf8.has_value();
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}

qint64 store(sqlite3 *db, QStringView text, const QByteArray &hash, int *code, qint64 base, QStringView baseText)
{
    SqliteStatement find(db, "SELECT id FROM texts WHERE hash = ?1");
    find.bindBlob(1, hash);
    if (find.next())
        return find.integer(0);
    QByteArray baseUtf8;
    int baseDepth = 0;
    if (base > 0) {
        baseUtf8 = baseText.toUtf8();
        // A delta against anything but the very text of `base` could never be read back.
        const BaseRow row = baseRow(db, base);
        if (!row.found || row.hash != QCryptographicHash::hash(baseUtf8, QCryptographicHash::Sha256)) {
            base = 0;
        } else if (row.depth + 1 < kLongestChain) {
            baseDepth = row.depth;
        } else {
            // The chain is as long as it may be: a new branch starts on its whole text.
            base = rootOf(db, base);
            TextChainReader reader(db);
            Result<QByteArray> root = reader.utf8(base);
            baseUtf8 = root ? std::move(root).value() : QByteArray();
            if (!root)
                base = 0;
        }
    }
    const Encoded encoded = encode(text.toUtf8(), base, baseUtf8, baseDepth);
    SqliteStatement insert(db, "INSERT INTO texts (data, base, depth, hash, length) VALUES (?1, ?2, ?3, ?4, ?5)");
    bindEncoded(insert, encoded);
    insert.bindBlob(4, hash);
    insert.bind(5, qint64(text.size()));
    const int rc = insert.step();
    if (rc != SQLITE_DONE) {
        *code = rc;
        return 0;
    }
    return sqlite3_last_insert_rowid(db);
}

Result<QString> read(sqlite3 *db, qint64 id)
{
    TextChainReader reader(db);
    Result<QByteArray> utf8 = reader.utf8(id);
    if (!utf8)
        return Result<QString>::failure(utf8.message());
    return QString::fromUtf8(utf8.value());
}

QString load(sqlite3 *db, qint64 id, bool *ok)
{
    const Result<QString> text = read(db, id);
    if (ok)
        *ok = text.ok();
    return text ? text.value() : QString();
}

Result<QString> readReferenced(sqlite3 *db, const char *sql, qint64 rowId)
{
    SqliteStatement select(db, sql);
    select.bind(1, rowId);
    if (!select.next())
        return Result<QString>::failure(QStringLiteral("写作记录中找不到这一项。"));
    return read(db, select.integer(0));
}

bool removeUnused(sqlite3 *db)
{
    QHash<qint64, qint64> unused; // id -> its base, 0 for a whole text
    {
        const QByteArray sql = QByteArray("SELECT id, IFNULL(base, 0) FROM texts WHERE ") + kUnused;
        SqliteStatement select(db, sql.constData());
        while (select.next())
            unused.insert(select.integer(0), select.integer(1));
    }
    if (unused.isEmpty())
        return true;
    // Kept rows standing on a row about to go, grouped by the lowest row that goes under them; lowest
    // in their chains and oldest first.
    struct Orphan {
        qint64 id;
        qint64 ancestor; // the nearest kept row under it, 0: none
    };
    QList<qint64> order;
    QHash<qint64, QList<Orphan>> byLowestGone;
    {
        SqliteStatement select(db, "SELECT id, base FROM texts WHERE base IS NOT NULL ORDER BY depth, id");
        while (select.next()) {
            const qint64 id = select.integer(0);
            qint64 gone = select.integer(1);
            if (unused.contains(id) || !unused.contains(gone))
                continue;
            for (int step = 0; unused.value(gone) > 0 && unused.contains(unused.value(gone)) && step < kLongestChain * 16;
                 ++step)
                gone = unused.value(gone);
            const qint64 ancestor = unused.contains(unused.value(gone)) ? 0 : unused.value(gone);
            if (!byLowestGone.contains(gone))
                order.append(gone);
            byLowestGone[gone].append({id, ancestor});
        }
    }
    // The first of a group goes onto the kept row under it (or whole); its siblings, which stood on
    // the same text, onto it rather than each onto a whole text of its own.
    TextChainReader reader(db, kRebaseCacheBytes);
    for (const qint64 gone : std::as_const(order)) {
        const QList<Orphan> &orphans = byLowestGone[gone];
        const Orphan &first = orphans.first();
        const bool firstDone = rebase(db, reader, first.id, first.ancestor);
        const int firstDepth = baseRow(db, first.id).depth;
        for (qsizetype i = 1; i < orphans.size(); ++i) {
            const bool ontoFirst = firstDone && firstDepth + 1 < kLongestChain;
            rebase(db, reader, orphans[i].id, ontoFirst ? first.id : orphans[i].ancestor);
        }
    }
    // The unused rows nothing stands on any more, from the top of each chain down; the rows under a
    // kept text that could not be re-stored stay.
    const QByteArray remove = QByteArray("DELETE FROM texts WHERE ") + kUnused
                              + " AND id NOT IN (SELECT base FROM texts WHERE base IS NOT NULL)";
    for (int round = 0; round < 1024; ++round) {
        if (sqlite3_exec(db, remove.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        if (sqlite3_changes(db) == 0)
            break;
    }
    return true;
}

} // namespace aurvane::text_blobs
