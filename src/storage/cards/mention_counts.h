#pragma once

#include "storage/cards/card_store.h"

#include <QList>

namespace aurvane {

struct NovelChapter;

// A card's mentions in one chapter.
struct ChapterMentions {
    int position = 0; // the chapter's place in the list, from 1
    qint64 recno = 0;
    QString name;
    int count = 0;
    int firstStart = 0; // the first mention in the chapter's text
    int firstLength = 0;
};

// A card's mentions in the whole novel.
struct CardMentions {
    qint64 total = 0;
    QList<ChapterMentions> chapters; // in list order: the first is the first appearance
};

// The mentions of every card (same order as `cards`) in the texts of `chapters`.
QList<CardMentions> countMentions(const QList<Card> &cards, const QList<NovelChapter> &chapters);

} // namespace aurvane
