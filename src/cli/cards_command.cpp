#include "cli/command.h"

#include "storage/cards/card_store.h"
#include "storage/cards/mention_counts.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/companion_reader.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace aurvane::cli {

// aurvane cards: one card a line in the 设定 window's order, name, category, aliases (、-separated),
// mentions in the texts of all live chapters (names and aliases together), and the positions of the
// first and the last chapter mentioning it (empty when none does).
int runCards(const Invocation &call)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, call))
        return Failed;
    CompanionReader companion(paths::companionDatabase());
    if (const Result<> opened = companion.open(); !opened)
        return fail(call, opened.message());
    const QList<Card> cards = readCards(companion.handle());
    if (cards.isEmpty())
        return NothingFound;
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return fail(call, chapters.message());
    const QList<CardMentions> mentions = countMentions(cards, chapters.value());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const Card &card = cards[i];
        const CardMentions &found = mentions[i];
        const QString first = found.chapters.isEmpty() ? QString() : QString::number(found.chapters.first().position);
        const QString last = found.chapters.isEmpty() ? QString() : QString::number(found.chapters.last().position);
        call.out << field(card.name) << u'\t' << field(card.category) << u'\t' << field(card.aliases.join(u'、')) << u'\t'
                 << found.total << u'\t' << first << u'\t' << last << u'\n';
    }
    return Done;
}

} // namespace aurvane::cli
