// The 设定 book's core: the cards in the companion database, the mentions of their names and aliases
// against a plain scan of the corpus, and `aurvane cards`.
#include "command_run.h"
#include "corpus.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "storage/cards/card_store.h"
#include "storage/cards/mention_counts.h"
#include "storage/cards/mention_matcher.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/time_machine.h"

#include <QtTest>

using namespace aurvane;

namespace {
// A card's mentions the slow, obvious way: at each place the longest of its terms that starts there.
int plainCount(const QString &text, const QStringList &terms, int *first = nullptr)
{
    int count = 0;
    // The loop has no step of its own: it moves on by one character without a match and by the
    // whole term after one. For 刘玄德曰 with 玄德 and 刘玄德, the longest term at 0 has 3 characters, so
    // the scan goes on at 3, finds nothing at 曰 and returns 1.
    for (int at = 0; at < text.size();) {
        // Starting from 0 also rules out empty terms, because a term must be longer than this to
        // count. An empty match would move the scan nowhere.
        int longest = 0;
        for (const QString &term : terms)
            if (term.size() > longest && QStringView(text).mid(at).startsWith(term))
                longest = int(term.size());
        if (longest == 0) {
            ++at;
            continue;
        }
        // Writes the position of the first mention only. Without a mention *first stays as the
        // caller set it.
        if (count++ == 0 && first)
            *first = at;
        at += longest;
    }
    return count;
}

Card card(const QString &category, const QString &name, const QStringList &aliases = {})
{
    Card c;
    c.category = category;
    c.name = name;
    c.aliases = aliases;
    return c;
}
} // namespace

// matcher_data supplies the rows for matcher, which runs once for each. The other slots set up
// their own chapters or store.
class CardsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matcher_data();
    void matcher();
    void mentionCountsAgainstPlainScan();
    void storeKeepsCardsInTheirOrder();
    void cardsCommand();
};

void CardsTest::matcher_data()
{
    // Each inner list holds the terms of one card, and its index in the outer list is the card
    // number after the colon in the expected text.
    QTest::addColumn<QList<QStringList>>("cards");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // start+length:card, by start

    QTest::newRow("none") << QList<QStringList>{{QStringLiteral("刘备")}} << QStringLiteral("关羽张飞") << QString();
    QTest::newRow("name and alias")
        << QList<QStringList>{{QStringLiteral("刘备"), QStringLiteral("玄德")}} << QStringLiteral("刘备字玄德，玄德公")
        << QStringLiteral("0+2:0 3+2:0 6+2:0");
    // The longer alias wins at its place; the shorter one inside it is no second mention.
    QTest::newRow("longest at a place")
        << QList<QStringList>{{QStringLiteral("刘备"), QStringLiteral("玄德"), QStringLiteral("刘玄德")}}
        << QStringLiteral("刘玄德曰") << QStringLiteral("0+3:0");
    // Different cards may overlap: each is read on its own.
    QTest::newRow("two cards overlapping")
        << QList<QStringList>{{QStringLiteral("刘玄德")}, {QStringLiteral("玄德")}} << QStringLiteral("刘玄德")
        << QStringLiteral("0+3:0 1+2:1");
    // Two mentions with the same start are expected in card order, 0 before 1.
    QTest::newRow("same term on two cards")
        << QList<QStringList>{{QStringLiteral("子龙")}, {QStringLiteral("赵云"), QStringLiteral("子龙")}}
        << QStringLiteral("子龙") << QStringLiteral("0+2:0 0+2:1");
    // Overlapping occurrences of one term: read on after each.
    QTest::newRow("repeated") << QList<QStringList>{{QStringLiteral("哈哈")}} << QStringLiteral("哈哈哈")
                              << QStringLiteral("0+2:0");
    // A failed longer match falls back to a shorter term inside it (the automaton's fail links).
    QTest::newRow("fall back") << QList<QStringList>{{QStringLiteral("诸葛亮")}, {QStringLiteral("葛布")}}
                               << QStringLiteral("诸葛布诸葛亮") << QStringLiteral("1+2:1 3+3:0");
    // The empty term must match nothing, and case counts: bob at 0 is passed over while Bob at 4
    // is found.
    QTest::newRow("latin and empty terms") << QList<QStringList>{{QString(), QStringLiteral("Bob")}}
                                           << QStringLiteral("bob Bob") << QStringLiteral("4+3:0");
}

void CardsTest::matcher()
{
    QFETCH(QList<QStringList>, cards);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    std::vector<Mention> found;
    MentionMatcher(cards).find(text, &found);
    // Joining everything into one string checks the order of the mentions as well as their places.
    QStringList got;
    for (const Mention &m : found)
        got.append(QStringLiteral("%1+%2:%3").arg(m.start).arg(m.length).arg(m.card));
    QCOMPARE(got.join(u' '), expected);
}

void CardsTest::mentionCountsAgainstPlainScan()
{
    const QList<test::CorpusChapter> corpus = test::corpusChapters(QStringLiteral("三国演义.txt"));
    if (corpus.isEmpty())
        QSKIP("the corpus is not here");
    QList<NovelChapter> chapters;
    // At most 60 chapters are used. Positions count from 1 and the second number from 100, so a
    // mix-up of the two would fail the position check below.
    for (int i = 0; i < 60 && i < corpus.size(); ++i)
        chapters.append({i + 1, qint64(100 + i), corpus[i].name, corpus[i].text});
    const QList<Card> cards = {
        card(QStringLiteral("人物"), QStringLiteral("刘备"), {QStringLiteral("玄德"), QStringLiteral("刘玄德"), QStringLiteral("刘皇叔")}),
        card(QStringLiteral("人物"), QStringLiteral("关羽"), {QStringLiteral("云长"), QStringLiteral("关公")}),
        card(QStringLiteral("人物"), QStringLiteral("曹操"), {QStringLiteral("孟德"), QStringLiteral("曹孟德")}),
        card(QStringLiteral("人物"), QStringLiteral("诸葛亮"), {QStringLiteral("孔明"), QStringLiteral("卧龙")}),
        card(QStringLiteral("人物"), QStringLiteral("玄德")), // overlaps the first card's aliases
        card(QStringLiteral("地点"), QStringLiteral("荆州")),
        card(QStringLiteral("势力"), QStringLiteral("黄巾")),
        card(QStringLiteral("物品"), QStringLiteral("赤兔马"), {QStringLiteral("赤兔")}),
        card(QStringLiteral("人物"), QStringLiteral("无此人")),
    };
    // The results run parallel to the cards: counts[c] belongs to cards[c], even for a card that
    // is never mentioned.
    const QList<CardMentions> counts = countMentions(cards, chapters);
    QCOMPARE(counts.size(), cards.size());
    for (qsizetype c = 0; c < cards.size(); ++c) {
        qint64 total = 0;
        QList<int> positions;
        for (const NovelChapter &chapter : chapters) {
            int first = -1;
            const int n = plainCount(chapter.text, cards[c].terms(), &first);
            total += n;
            if (n > 0) {
                positions.append(chapter.position);
                // Chapters without mentions have no entry, so the index is that of the position
                // just appended and not the chapter's own. value() gives a default entry when the
                // list is too short, which makes the comparisons fail instead of reading past the
                // end.
                const ChapterMentions &seen = counts[c].chapters.value(positions.size() - 1);
                QCOMPARE(seen.position, chapter.position);
                QCOMPARE(seen.count, n);
                QCOMPARE(seen.firstStart, first);
                QVERIFY(cards[c].terms().contains(chapter.text.mid(seen.firstStart, seen.firstLength)));
            }
        }
        QCOMPARE(counts[c].total, total);
        // Catches surplus entries, which the loop above does not look at because it visits only
        // the chapters it expects.
        QCOMPARE(counts[c].chapters.size(), positions.size());
    }
    QVERIFY(counts[0].total > 100); // the test saw real mentions
    // Index 8 is 无此人, a name that the plain scan does not find either.
    QCOMPARE(counts[8].total, 0);
}

void CardsTest::storeKeepsCardsInTheirOrder()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("一"), QString()}});
    // The store works through a pointer to this object's database. Declared first, the machine is
    // destroyed after the store.
    TimeMachine machine;
    QVERIFY(machine.open(paths::companionDatabase()));
    CardStore store(&machine.database());
    // The cards go in as 功法, 地点, 人物 and are read back as 人物, 地点, 功法, so the order of adding cannot
    // pass for the expected order.
    QVERIFY(store.add(card(QStringLiteral("功法"), QStringLiteral("太玄经"))).ok());
    const Result<qint64> place = store.add(card(QStringLiteral("地点"), QStringLiteral("洛阳")));
    QVERIFY(place.ok());
    // Untidy on purpose: no category, spaces around the name, a repeated alias and a trailing line
    // break. Read back, the card is 林动 with just 小貂 and 林岩.
    Card hero = card(QString(), QStringLiteral(" 林动 "), splitAliases(QStringLiteral("小貂、 林岩，小貂\n")));
    hero.description = QStringLiteral("少年");
    hero.notes = QStringLiteral("第一行\n第二行");
    QVERIFY(store.add(hero).ok());
    QVERIFY(!store.add(card(QStringLiteral("人物"), QStringLiteral("  "))).ok()); // a name is required

    QList<Card> cards = store.all();
    QCOMPARE(cards.size(), 3);
    // The default categories first, in their order, then the author's own.
    QCOMPARE(cards[0].name, QStringLiteral("林动"));
    QCOMPARE(cards[0].category, QStringLiteral("人物")); // none given: 人物
    QCOMPARE(cards[0].aliases, QStringList({QStringLiteral("小貂"), QStringLiteral("林岩")}));
    QCOMPARE(cards[0].notes, QStringLiteral("第一行\n第二行"));
    QCOMPARE(cards[1].name, QStringLiteral("洛阳"));
    QCOMPARE(cards[2].category, QStringLiteral("功法"));
    // The complete default list comes first, followed by the one category in use that is not in
    // it.
    QCOMPARE(cardCategories(cards), defaultCardCategories() + QStringList{QStringLiteral("功法")});

    // cards[1] is 洛阳. The edited copy from the earlier list goes back through update, while remove
    // takes only the id of the 功法 card.
    cards[1].name = QStringLiteral("长安");
    QVERIFY(store.update(cards[1]).ok());
    QVERIFY(store.remove(cards[2].id).ok());
    cards = store.all();
    QCOMPARE(cards.size(), 2);
    QCOMPARE(cards[1].name, QStringLiteral("长安"));
}

void CardsTest::cardsCommand()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("刘备字玄德。")},
                        {QStringLiteral("第二章"), QStringLiteral("无人。")},
                        {QStringLiteral("第三章"), QStringLiteral("玄德\r\n刘玄德与云长。")}});
    dir.createFolders();
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    // No companion file yet: no cards, nothing found, nothing created.
    const test::CommandRun none = test::runCommand(dir.path(), {QStringLiteral("cards")});
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(none.out, QString());
    QVERIFY(!QFileInfo::exists(paths::companionDatabase()));
    {
        // The block ends the life of the store and the machine before the snapshot is taken, so
        // this process no longer works on the database while the command runs.
        TimeMachine machine;
        QVERIFY(machine.open(paths::companionDatabase()));
        CardStore store(&machine.database());
        QVERIFY(store.add(card(QStringLiteral("人物"), QStringLiteral("刘备"), {QStringLiteral("玄德"), QStringLiteral("刘玄德")})).ok());
        QVERIFY(store.add(card(QStringLiteral("人物"), QStringLiteral("张飞"), {QStringLiteral("翼德")})).ok());
        // The output separates its fields with tabs. A tab inside a name would add a column, so
        // the command is expected to print it as a space.
        QVERIFY(store.add(card(QStringLiteral("势力"), QStringLiteral("蜀\t汉"))).ok());
        QVERIFY(store.add(card(QStringLiteral("人物"), QStringLiteral("关羽"), {QStringLiteral("云长")})).ok());
    }
    const auto before = test::snapshotTree(dir.path());
    const test::CommandRun run = test::runCommand(dir.path(), {QStringLiteral("cards")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // Each line holds name, category, aliases, total, first chapter and last chapter. 刘备 has 刘备
    // and 玄德 in chapter 1 and 玄德 and 刘玄德 in chapter 3, hence 4, 1, 3. Without mentions the last
    // two fields stay empty but keep their tabs, so each line has the same number of columns.
    QCOMPARE(run.lines(), QStringList({QStringLiteral("刘备\t人物\t玄德、刘玄德\t4\t1\t3"), QStringLiteral("张飞\t人物\t翼德\t0\t\t"),
                                       QStringLiteral("关羽\t人物\t云长\t1\t3\t3"), QStringLiteral("蜀 汉\t势力\t\t0\t\t")}));
    // Equal snapshots show that the command only reads: it changes no file and leaves none behind.
    QCOMPARE(test::snapshotTree(dir.path()), before);
}

// Needs no widgets, so it runs on a plain QCoreApplication without a display.
QTEST_GUILESS_MAIN(CardsTest)
#include "test_cards.moc"
