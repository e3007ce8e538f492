#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QHash>

struct sqlite3;

namespace aurvane {

// Reads a row of the companion database's `texts` table back to its whole UTF-8 text: a row stored as
// a delta is decoded on top of its base, and that base on top of its own, down to a whole text. The
// result is checked against the row's hash, so a damaged base is told, never handed on as a text.
class TextChainReader
{
public:
    // `cacheBytes` > 0 keeps the texts met on the way for the next call (a pass over many rows of the
    // same chains, as thinning makes); 0 keeps nothing.
    explicit TextChainReader(sqlite3 *db, qsizetype cacheBytes = 0);

    Result<QByteArray> utf8(qint64 id);

private:
    void remember(qint64 id, const QByteArray &utf8);

    sqlite3 *m_db;
    qsizetype m_cacheLimit;
    qsizetype m_cached = 0;
    QHash<qint64, QByteArray> m_cache;
};

} // namespace aurvane
