/*
 * Matches the terms of all cards against each chapter in turn and sums the hits per card and per
 * chapter. A card's index in the input is also its index in the matcher and in the result, so the
 * three must stay in step.
 */
#include "storage/cards/mention_counts.h"

#include "storage/cards/mention_matcher.h"
#include "storage/novel/novel_reader.h"

namespace aurvane {

QList<CardMentions> countMentions(const QList<Card> &cards, const QList<NovelChapter> &chapters)
{
    QList<QStringList> terms;
    for (const Card &card : cards)
        terms.append(card.terms());
    const MentionMatcher matcher(terms);
    QList<CardMentions> counts(cards.size());
    std::vector<Mention> mentions;
    for (const NovelChapter &chapter : chapters) {
        matcher.find(chapter.text, &mentions);
        // By start: the first mention of a card in the chapter comes first.
        for (const Mention &mention : mentions) {
            CardMentions &card = counts[mention.card];
            ++card.total;
            // Chapters are scanned one after another, so comparing with the last entry is enough
            // to detect a new one. Mentions at 5 and 40 give one entry with firstStart 5 and count
            // 2.
            if (card.chapters.isEmpty() || card.chapters.last().position != chapter.position)
                card.chapters.append({chapter.position, chapter.recno, chapter.name, 0, mention.start, mention.length});
            ++card.chapters.last().count;
        }
    }
    return counts;
}

} // namespace aurvane
