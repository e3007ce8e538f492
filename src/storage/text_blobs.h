#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace aurvane {

// The texts of versions and of the recycle bin, each distinct text stored once, zstd-compressed, in
// the companion database's `texts` table. A text may be stored as a delta against an earlier text of
// its chapter (its base): a long chapter then costs only what changed per version. A chain holds at
// most kLongestChain frames, whole text first; when the newest text's chain is full, the next one
// branches from that whole text. Reading any text decodes at most kLongestChain frames.
namespace text_blobs {

// Three frames of a 1,000,000-character chapter decode well within 100 ms; a longer chain would
// make restores slower for little gain, as every other delta is still against the version before.
constexpr int kLongestChain = 3;

// The key identical texts share (SHA-256 of the UTF-8 text).
QByteArray hashOf(QStringView text);

QByteArray compress(QStringView text);
// Empty with ok = false when the bytes are not a whole compressed text.
QString decompress(const QByteArray &data, bool *ok = nullptr);

// The row of this text, inserted when it is new; 0 on a failed write (the SQLite code in `code`).
// `base` is the row of `baseText` (0: none), the text the new one most likely resembles: the new row
// is stored against it when that is much smaller than storing it whole and the chain stays short.
qint64 store(sqlite3 *db, QStringView text, const QByteArray &hash, int *code, qint64 base = 0,
             QStringView baseText = {});

// The whole text of a row, whatever chain it is stored in: the one way every reader gets a text back.
Result<QString> read(sqlite3 *db, qint64 id);
QString load(sqlite3 *db, qint64 id, bool *ok = nullptr);
// The text a row points at: `sql` selects the text's id for the row id bound as ?1.
Result<QString> readReferenced(sqlite3 *db, const char *sql, qint64 rowId);

// Removes texts no version and no recycle-bin entry points at any more. A kept text stored against a
// removed one is first stored again against its nearest kept ancestor (or whole), so every chain stays
// readable; one that cannot be read keeps the texts it stands on.
bool removeUnused(sqlite3 *db);

} // namespace text_blobs
} // namespace aurvane
