#pragma once

#include "platform/result.h"
#include "storage/clock.h"

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace aurvane {

class CompanionDatabase;

// One card of the 设定 book: a character, a place, a faction, an item, a rule, or whatever the author
// keeps cards of.
struct Card {
    qint64 id = 0;
    QString category;
    QString name;
    QStringList aliases;
    QString description; // the short one a hover shows
    QString notes;

    // What the text calls it: the name and the aliases, each once, none empty.
    QStringList terms() const;
};

// 人物, 地点, 势力, 物品, 设定: the categories every book starts with, in this order.
QStringList defaultCardCategories();
// The categories in the order the window lists them: the default ones, then the author's own by name.
QStringList cardCategories(const QList<Card> &cards);
// Aliases as typed into one box: separated by 、 ， , ; or line breaks, trimmed, empty ones dropped.
QStringList splitAliases(const QString &typed);
// The cards in the window's order: by category (as cardCategories()), then as they were made.
void sortCards(QList<Card> *cards);

// Reads every card from an open companion database (read-only connections too); none from a file
// made before cards existed.
QList<Card> readCards(sqlite3 *db);

// The cards of the 设定 book in the companion database.
class CardStore
{
public:
    explicit CardStore(CompanionDatabase *db, WallClock clock = systemNow);

    QList<Card> all() const;
    // A new card; its id. Fails (in Chinese) on an empty name or an unusable file.
    Result<qint64> add(const Card &card);
    Result<> update(const Card &card);
    Result<> remove(qint64 id);

private:
    CompanionDatabase *m_db;
    WallClock m_clock;
};

} // namespace aurvane
