#include "storage/text_chain_reader.h"

#include "storage/sqlite_statement.h"
#include "storage/zstd_frames.h"

#include <QCryptographicHash>
#include <QList>

namespace aurvane {
namespace {
// Far beyond the longest chain the store makes: a longer walk means the links loop.
constexpr int kGiveUpAfter = 256;

struct Link {
    qint64 id = 0;
    qint64 base = 0; // 0: a whole text
    QByteArray frame;
    QByteArray hash;
};

QString ownDamage()
{
    return QStringLiteral("这段正文在写作记录中已损坏，无法读出；其他版本不受影响。");
}

QString baseDamage()
{
    return QStringLiteral("这段正文依据的较早版本在写作记录中已损坏，无法读出；其他版本不受影响。");
}

// A delta that does not fit its base: either of the two may be the damaged one.
QString eitherDamage()
{
    return QStringLiteral("这段正文或它依据的较早版本在写作记录中已损坏，无法读出；其他版本不受影响。");
}
} // namespace

TextChainReader::TextChainReader(sqlite3 *db, qsizetype cacheBytes)
    : m_db(db)
    , m_cacheLimit(cacheBytes)
{
}

Result<QByteArray> TextChainReader::utf8(qint64 id)
{
    // Walk down to a whole text (or one already decoded), then decode back up.
    QList<Link> chain;
    QByteArray text;
    bool haveStart = false;
    SqliteStatement select(m_db, "SELECT data, base, hash FROM texts WHERE id = ?1");
    for (qint64 next = id;;) {
        if (const auto cached = m_cache.constFind(next); cached != m_cache.cend()) {
            if (chain.isEmpty())
                return cached.value();
            text = cached.value();
            haveStart = true;
            break;
        }
        if (chain.size() >= kGiveUpAfter)
            return Result<QByteArray>::failure(baseDamage());
        select.reset();
        select.bind(1, next);
        if (!select.next()) {
            return Result<QByteArray>::failure(chain.isEmpty() ? QStringLiteral("写作记录中找不到这段正文。")
                                                               : baseDamage());
        }
        chain.append({next, select.isNull(1) ? 0 : select.integer(1), select.blob(0), select.blob(2)});
        if (chain.last().base == 0)
            break;
        next = chain.last().base;
    }
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        const Link &link = chain[i];
        const bool whole = i == chain.size() - 1 && !haveStart;
        std::optional<QByteArray> decoded = whole ? zstd_frames::decompress(link.frame)
                                                  : zstd_frames::decompress(link.frame, text);
        if (!decoded)
            return Result<QByteArray>::failure(i > 0 ? baseDamage() : whole ? ownDamage() : eitherDamage());
        text = std::move(*decoded);
        if (i > 0)
            remember(link.id, text);
    }
    // A wrong base can still decode; only the hash tells.
    if (QCryptographicHash::hash(text, QCryptographicHash::Sha256) != chain.first().hash) {
        return Result<QByteArray>::failure(chain.size() == 1 && !haveStart ? ownDamage() : eitherDamage());
    }
    remember(id, text);
    return text;
}

void TextChainReader::remember(qint64 id, const QByteArray &utf8)
{
    if (m_cacheLimit <= 0 || utf8.size() > m_cacheLimit)
        return;
    if (m_cached + utf8.size() > m_cacheLimit) {
        m_cache.clear();
        m_cached = 0;
    }
    if (!m_cache.contains(id)) {
        m_cache.insert(id, utf8);
        m_cached += utf8.size();
    }
}

} // namespace aurvane
