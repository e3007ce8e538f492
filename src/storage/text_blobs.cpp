#include "storage/text_blobs.h"

#include "storage/sqlite_statement.h"

#include <QCryptographicHash>

#include <zstd.h>

namespace aurvane::text_blobs {

QByteArray hashOf(QStringView text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray compress(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(utf8.size()))), Qt::Uninitialized);
    // Level 3 compresses a 10,000-character chapter well within a millisecond.
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), utf8.constData(), size_t(utf8.size()), 3);
    if (ZSTD_isError(size))
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QString decompress(const QByteArray &data, bool *ok)
{
    const unsigned long long size = ZSTD_getFrameContentSize(data.constData(), size_t(data.size()));
    const bool known = size != ZSTD_CONTENTSIZE_ERROR && size != ZSTD_CONTENTSIZE_UNKNOWN && size < (1ull << 31);
    QByteArray utf8(known ? qsizetype(size) : 0, Qt::Uninitialized);
    const size_t got = known ? ZSTD_decompress(utf8.data(), size_t(utf8.size()), data.constData(), size_t(data.size()))
                             : 0;
    const bool good = known && !ZSTD_isError(got) && got == size;
    if (ok)
        *ok = good;
    return good ? QString::fromUtf8(utf8) : QString();
}

qint64 store(sqlite3 *db, QStringView text, const QByteArray &hash, int *code)
{
    SqliteStatement find(db, "SELECT id FROM texts WHERE hash = ?1");
    find.bindBlob(1, hash);
    if (find.next())
        return find.integer(0);
    SqliteStatement insert(db, "INSERT INTO texts (hash, length, data) VALUES (?1, ?2, ?3)");
    insert.bindBlob(1, hash);
    insert.bind(2, qint64(text.size()));
    insert.bindBlob(3, compress(text));
    const int rc = insert.step();
    if (rc != SQLITE_DONE) {
        *code = rc;
        return 0;
    }
    return sqlite3_last_insert_rowid(db);
}

QString load(sqlite3 *db, qint64 id, bool *ok)
{
    SqliteStatement select(db, "SELECT data FROM texts WHERE id = ?1");
    select.bind(1, id);
    if (!select.next()) {
        if (ok)
            *ok = false;
        return {};
    }
    return decompress(select.blob(0), ok);
}

QString loadReferenced(sqlite3 *db, const char *sql, qint64 rowId, bool *ok)
{
    SqliteStatement select(db, sql);
    select.bind(1, rowId);
    if (!select.next()) {
        if (ok)
            *ok = false;
        return {};
    }
    return load(db, select.integer(0), ok);
}

bool removeUnused(sqlite3 *db)
{
    return sqlite3_exec(db,
                        "DELETE FROM texts WHERE id NOT IN (SELECT text FROM versions)"
                        " AND id NOT IN (SELECT text FROM recycle_bin)",
                        nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

} // namespace aurvane::text_blobs
