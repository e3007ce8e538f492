/*
 * Keeps the author's cards in the companion database and supplies the rules for their terms,
 * categories and order. Reading goes through one query followed by a sort into window order.
 * Writing goes through a shared check, shared binding of the fields and a shared step that handles
 * failure, so adding and updating clean the fields alike. Aliases are a list in memory and one
 * column with line feeds between them on disk.
 */
#include "storage/cards/card_store.h"

#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"

#include <QRegularExpression>

#include <algorithm>

namespace aurvane {

QStringList Card::terms() const
{
    QStringList result;
    // The name goes first, so an alias equal to it is dropped: name "刘备" with aliases " 刘备" and
    // "玄德" gives "刘备", "玄德".
    for (const QString &term : QStringList{name} + aliases) {
        const QString trimmed = term.trimmed();
        if (!trimmed.isEmpty() && !result.contains(trimmed))
            result.append(trimmed);
    }
    return result;
}

QStringList defaultCardCategories()
{
    return {QStringLiteral("人物"), QStringLiteral("地点"), QStringLiteral("势力"), QStringLiteral("物品"),
            QStringLiteral("设定")};
}

QStringList cardCategories(const QList<Card> &cards)
{
    QStringList own;
    const QStringList defaults = defaultCardCategories();
    for (const Card &card : cards) {
        if (!defaults.contains(card.category) && !own.contains(card.category))
            own.append(card.category);
    }
    std::sort(own.begin(), own.end());
    return defaults + own;
}

// Repeated aliases are dropped too, keeping the first: "玄德， 刘皇叔；；玄德" gives "玄德", "刘皇叔".
QStringList splitAliases(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[、，,;；\\n]"));
    QStringList aliases;
    for (const QString &part : typed.split(separators)) {
        const QString alias = part.trimmed();
        if (!alias.isEmpty() && !aliases.contains(alias))
            aliases.append(alias);
    }
    return aliases;
}

void sortCards(QList<Card> *cards)
{
    // The order is built from these same cards, so indexOf() finds every category and never yields
    // -1. Equal categories fall back to the id.
    const QStringList order = cardCategories(*cards);
    std::stable_sort(cards->begin(), cards->end(), [&order](const Card &a, const Card &b) {
        const qsizetype left = order.indexOf(a.category);
        const qsizetype right = order.indexOf(b.category);
        return left != right ? left < right : a.id < b.id;
    });
}

QList<Card> readCards(sqlite3 *db)
{
    QList<Card> cards;
    SqliteStatement all(db, "SELECT id, category, name, aliases, description, notes FROM cards ORDER BY id");
    while (all.next()) {
        Card card;
        card.id = all.integer(0);
        card.category = all.text(1);
        card.name = all.text(2);
        // Skipping empty parts makes an empty column an empty list instead of a list with one
        // empty alias.
        card.aliases = all.text(3).split(u'\n', Qt::SkipEmptyParts);
        card.description = all.text(4);
        card.notes = all.text(5);
        cards.append(std::move(card));
    }
    sortCards(&cards);
    return cards;
}

// The database is borrowed, not owned, and must outlive the store. It may be closed, so the
// methods ask isOpen() before using its handle.
CardStore::CardStore(CompanionDatabase *db, WallClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

QList<Card> CardStore::all() const
{
    return m_db->isOpen() ? readCards(m_db->handle()) : QList<Card>{};
}

namespace {
Result<> checked(const Card &card, CompanionDatabase *db)
{
    if (card.name.trimmed().isEmpty())
        return Result<>::failure(QStringLiteral("设定的名称不能为空。"));
    if (!db->isOpen())
        return Result<>::failure(QStringLiteral("记录文件无法使用，设定无法保存。"));
    return {};
}

// Runs a fully bound statement once. Any code but SQLITE_DONE is passed to the database for
// recovery before the failure is reported.
Result<> written(CompanionDatabase *db, SqliteStatement &statement)
{
    const int rc = statement.step();
    if (rc == SQLITE_DONE)
        return {};
    db->recoverFromWriteFailure(rc);
    return Result<>::failure(QStringLiteral("无法写入记录文件（%1），设定没有保存。").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

// Fills parameters 2 to 6, which the INSERT and the UPDATE must therefore number alike. Number 1
// is left to the caller: the time in add(), the card's id in update(). A blank category becomes
// the first default one, 人物.
void bindFields(SqliteStatement &statement, const Card &card)
{
    statement.bind(2, card.category.trimmed().isEmpty() ? defaultCardCategories().first() : card.category.trimmed());
    statement.bind(3, card.name.trimmed());
    statement.bind(4, card.aliases.join(u'\n'));
    statement.bind(5, card.description);
    statement.bind(6, card.notes);
}
} // namespace

Result<qint64> CardStore::add(const Card &card)
{
    if (const Result<> ok = checked(card, m_db); !ok)
        return Result<qint64>::failure(ok.message());
    SqliteStatement insert(m_db->handle(), "INSERT INTO cards (created, changed, category, name, aliases, description, notes)"
                                           " VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6)");
    insert.bind(1, m_clock().toMSecsSinceEpoch());
    bindFields(insert, card);
    if (const Result<> ok = written(m_db, insert); !ok)
        return Result<qint64>::failure(ok.message());
    // SQLite keeps this id per connection, so it must be read before another insert on the same
    // handle.
    return qint64(sqlite3_last_insert_rowid(m_db->handle()));
}

// The creation time is left alone and only the changed time moves. An id with no row changes
// nothing and still reports success, since the statement itself completes.
Result<> CardStore::update(const Card &card)
{
    if (const Result<> ok = checked(card, m_db); !ok)
        return ok;
    SqliteStatement change(m_db->handle(), "UPDATE cards SET category = ?2, name = ?3, aliases = ?4,"
                                           " description = ?5, notes = ?6, changed = ?7 WHERE id = ?1");
    change.bind(1, card.id);
    bindFields(change, card);
    change.bind(7, m_clock().toMSecsSinceEpoch());
    return written(m_db, change);
}

Result<> CardStore::remove(qint64 id)
{
    if (!m_db->isOpen())
        return Result<>::failure(QStringLiteral("记录文件无法使用，设定无法删除。"));
    SqliteStatement drop(m_db->handle(), "DELETE FROM cards WHERE id = ?1");
    drop.bind(1, id);
    return written(m_db, drop);
}

} // namespace aurvane
