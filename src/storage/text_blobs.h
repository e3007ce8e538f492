#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace aurvane {

// The texts of versions and of the recycle bin, each distinct text stored once, zstd-compressed, in
// the companion database's `texts` table.
namespace text_blobs {

// The key identical texts share (SHA-256 of the UTF-8 text).
QByteArray hashOf(QStringView text);

QByteArray compress(QStringView text);
// Empty with ok = false when the bytes are not a whole compressed text.
QString decompress(const QByteArray &data, bool *ok = nullptr);

// The row of this text, inserted when it is new; 0 on a failed write (the SQLite code in `code`).
qint64 store(sqlite3 *db, QStringView text, const QByteArray &hash, int *code);
QString load(sqlite3 *db, qint64 id, bool *ok = nullptr);
// The text a row points at: `sql` selects the text's id for the row id bound as ?1.
QString loadReferenced(sqlite3 *db, const char *sql, qint64 rowId, bool *ok = nullptr);

// Removes texts no version and no recycle-bin entry points at any more.
bool removeUnused(sqlite3 *db);

} // namespace text_blobs
} // namespace aurvane
