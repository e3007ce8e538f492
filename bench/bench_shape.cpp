// The novel's shape and its cards: the mentions of 500 cards (a name and an alias each) in a
// five-million-character novel cut from the corpus, and moving the last of 1,600 chapters to the front
// (data.edb's records and the companion database's identities, both committed).
#include "bench_report.h"
#include "staged_data.h"
#include "timing.h"

#include "storage/cards/mention_counts.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/chapter_mover.h"
#include "storage/time_machine.h"

#include <QCoreApplication>
#include <QSet>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Times counting card mentions and moving a chapter, both on the same records cut once in main().
// For the mentions, cardsFrom() makes cards out of the novel's own words and countMentions() runs
// over chapters held in memory. The move works on databases staged on disk, and its runs build on
// one another, since the order is never put back. No window is opened, so a QCoreApplication is
// enough.
constexpr int kChapters = 1'600;
constexpr qint64 kCharacters = 5'000'000;
constexpr int kCards = 500;
constexpr int kMentionRuns = 7;
constexpr int kMoveRuns = 5;

bool isHan(QChar c)
{
    // One QChar is tested at a time, so a character outside the basic plane, which takes two, does
    // not count.
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// Names as an author's cards would hold them: two and three Han characters taken from the text at
// spread-out places, so that each is found somewhere and the frequent ones many times.
QList<Card> cardsFrom(const QList<ChapterRecord> &novel)
{
    QList<Card> cards;
    QSet<QString> taken;
    auto pick = [&](int index, int length) {
        const QString &text = novel[(index * 37) % novel.size()].text;
        // Multiplying by 37 and 7,919 spreads the picks over chapters and places. Index 1 goes to
        // novel[37], and in a text of 3,125 characters it starts at 7,919 % 3,121 = 1,677. From
        // there it walks on to the first word that is all Han and not yet taken. The qMax() keeps
        // the divisor above zero for very short texts.
        for (qsizetype at = (index * 7919) % qMax<qsizetype>(1, text.size() - 4); at + length < text.size(); ++at) {
            const QString word = text.mid(at, length);
            if (std::all_of(word.begin(), word.end(), isHan) && !taken.contains(word)) {
                taken.insert(word);
                return word;
            }
        }
        // The text ended before a free word turned up; the caller sees an empty string.
        return QString();
    };
    // At most 2,000 tries are made, so a novel with too few words gives fewer cards instead of an
    // endless loop.
    for (int i = 0; cards.size() < kCards && i < kCards * 4; ++i) {
        Card card;
        card.id = i + 1;
        card.category = QStringLiteral("人物");
        card.name = pick(i, 2 + i % 2);
        // The alias has the other length, three characters beside a name of two and the reverse.
        // Adding kCards to the index starts it at a different pick from the name, and as both
        // share the set of taken words, they are never the same word.
        card.aliases = {pick(i + kCards, 3 - i % 2)};
        if (!card.name.isEmpty())
            cards.append(card);
    }
    return cards;
}

void benchMentions(const QList<ChapterRecord> &records)
{
    const QString metric = QStringLiteral("mentions_novel_5m_500_cards_ms");
    QList<NovelChapter> chapters;
    qint64 characters = 0;
    for (const ChapterRecord &record : records) {
        // The size is read before the chapter is added, so numbering starts at 1.
        chapters.append({int(chapters.size()) + 1, qint64(chapters.size()) + 1, record.name, record.text});
        characters += record.text.size();
    }
    const QList<Card> cards = cardsFrom(records);
    std::vector<double> runs;
    qint64 total = 0;
    for (int i = -1; i < kMentionRuns; ++i) {
        const auto start = Clock::now();
        const QList<CardMentions> counts = countMentions(cards, chapters);
        const double took = elapsedNs(start);
        // Set back in every run, so the note gives the mentions of one count and not the sum of
        // them.
        total = 0;
        for (const CardMentions &card : counts)
            total += card.total;
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 cards, %3 characters, %4 mentions, %5 runs")
             .arg(metric).arg(cards.size()).arg(characters).arg(total).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 0, QStringLiteral("ms"), 300);
}

void benchMove(const QList<ChapterRecord> &records)
{
    const QString metric = QStringLiteral("move_chapter_1600_ms");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), records))
        return reportMissing(metric, QStringLiteral("ms"), 300, QStringLiteral("the chapter database was not written"));
    ChapterBook book;
    TimeMachine machine;
    if (!book.open(paths::chapterDatabase()) || !machine.open())
        return reportMissing(metric, QStringLiteral("ms"), 300, QStringLiteral("the databases did not open"));
    // Done once ahead of the loop, so that its work does not count towards a move.
    reconcileChapterIdentities(book, machine);
    std::vector<double> runs;
    for (int i = -1; i < kMoveRuns; ++i) {
        const auto start = Clock::now();
        // Places count from zero, so 1,599 is the last of 1,600. Every run takes the chapter that
        // is last by then, and the other 1,599 each move down one place, so the work stays the
        // same without moving anything back.
        const MoveOutcome outcome = moveChapter(book, &machine, kChapters - 1, 0);
        const double took = elapsedNs(start);
        if (!outcome.moved || !outcome.problem.isEmpty())
            return reportMissing(metric, QStringLiteral("ms"), 300, outcome.problem);
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 0, QStringLiteral("ms"), 300);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<ChapterRecord> records = corpusRecords(kChapters, kCharacters);
    // Both metrics are still reported, and the exit code stays 0.
    if (records.isEmpty()) {
        reportMissing(QStringLiteral("mentions_novel_5m_500_cards_ms"), QStringLiteral("ms"), 300, QStringLiteral("the corpus is not there"));
        reportMissing(QStringLiteral("move_chapter_1600_ms"), QStringLiteral("ms"), 300, QStringLiteral("the corpus is not there"));
        return 0;
    }
    benchMentions(records);
    benchMove(records);
    return 0;
}
