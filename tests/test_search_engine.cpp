// The search engine of the whole novel against a plain scan of real text, and the replace across
// the novel with its undo, on real chapter and companion databases.
#include "command_run.h"
#include "corpus.h"
#include "database_checks.h"
#include "program_process.h"
#include "program_dir_fixture.h"

#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/search/finished_files.h"
#include "storage/search/novel_replace.h"
#include "storage/search/novel_search.h"
#include "storage/time_machine.h"

#include <QtTest>

using namespace aurvane;

// Compares two independent searches by reducing both to ordered lists of Found, then builds on the
// search results to check replacing and undoing. Tests that touch storage make a fresh
// ProgramDirFixture first, since searchNovel and the books open paths::chapterDatabase(). The
// pattern, context and capture tests need no database and work on literal strings. The novel in
// m_novel is filled once in initTestCase and only read afterwards. The last test goes through the
// installed program instead, checking its output, exit code and the untouched directory.
class SearchEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added, so the two names must stay paired.
    void hitsAgainstPlainScan_data();
    void hitsAgainstPlainScan();
    void chapterOnScreenIsSearchedAsShown();
    void badPatternsAndEmptyHits();
    void contextAroundHit();
    void replaceThenUndoIsByteIdentical();
    void replaceRefusesStaleResults();
    void regexReplacementUsesCaptures();
    void finishedFilesKeepTheirEncoding_data();
    void finishedFilesKeepTheirEncoding();
    void searchCommand_data();
    void searchCommand();

private:
    // Pairs of chapter name and text. The index matters: plainScanNovel reports entry i as
    // position i + 1, so this order has to be the order in which createDatabase lists the
    // chapters.
    QList<QPair<QString, QString>> m_novel; // disk form (CR LF)
};

namespace {

// One hit in a form both searches can produce. Offset and length count UTF-16 units within the
// name or the text, whichever field says, and a list of these compares equal only when the order
// matches too.
struct Found {
    int position;
    SearchField field;
    int offset;
    int length;
    bool operator==(const Found &) const = default;
};

// Offsets are counted with one character per line break, while the disk form has two. In the
// inserted chapter the first paragraph is 26 characters long, so 玄德 starts at 28 on disk but at 27
// here.
QString widgetForm(const QString &disk)
{
    return QString(disk).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The plain scan: every position compared with every alternative, the earliest and then the longest
// alternative wins, and a hit is skipped over.
QList<TextMatch> plainScan(const QString &text, const QStringList &alternatives, Qt::CaseSensitivity cs)
{
    QList<TextMatch> hits;
    qsizetype i = 0;
    while (i < text.size()) {
        int best = 0;
        for (const QString &alternative : alternatives) {
            // Asking for strictly longer than best makes the longest alternative win whatever the
            // order of the list. It also passes over an empty alternative, so best stays 0 and the
            // scan still moves on.
            if (alternative.size() > best && QStringView(text).mid(i).startsWith(alternative, cs))
                best = int(alternative.size());
        }
        if (best > 0) {
            hits.append({int(i), best});
            // Jumping over the whole hit keeps hits from overlapping: looking for 好好 in 好好好 gives
            // one hit at 0, and the scan resumes at 2.
            i += best;
        } else {
            ++i;
        }
    }
    return hits;
}

// Builds the expected list in the order the engine has to deliver: chapter by chapter, and within
// a chapter the hits in the name before those in the text.
QList<Found> plainScanNovel(const QList<QPair<QString, QString>> &novel, const QStringList &alternatives,
                            Qt::CaseSensitivity cs)
{
    QList<Found> found;
    for (int i = 0; i < novel.size(); ++i) {
        // Names are scanned as they are, since only texts are converted from the disk form.
        for (const TextMatch &hit : plainScan(novel.at(i).first, alternatives, cs))
            found.append({i + 1, SearchField::Name, hit.offset, hit.length});
        for (const TextMatch &hit : plainScan(widgetForm(novel.at(i).second), alternatives, cs))
            found.append({i + 1, SearchField::Text, hit.offset, hit.length});
    }
    return found;
}

// A hit knows its chapter only as an index into results.items, so the position is looked up there.
// Field, offset and length are taken over unchanged.
QList<Found> engineHits(const SearchResults &results)
{
    QList<Found> found;
    for (const SearchHit &hit : results.hits)
        found.append({results.items[size_t(hit.item)].position, hit.field, hit.offset, hit.length});
    return found;
}

// Compiles and runs a query on the fixture's database, which must exist by then. A failure is
// printed as a warning and comes back as empty results, so a caller has to check for hits to tell
// it from a search that found nothing.
SearchResults searchNovel(const QString &query, const SearchOptions &options)
{
    // Declared before the search because NovelSearch is given a pointer to it: locals are
    // destroyed in reverse order, so the reader outlives its user.
    NovelReader reader(paths::chapterDatabase());
    NovelSearch search(&reader);
    const Result<SearchPattern> pattern = SearchPattern::compile(query, options);
    if (!pattern) {
        qWarning("%s", qPrintable(pattern.message()));
        return {};
    }
    const Result<SearchResults> results = search.search(pattern.value());
    if (!results)
        qWarning("%s", qPrintable(results.message()));
    return results ? results.value() : SearchResults{};
}

} // namespace

void SearchEngineTest::initTestCase()
{
    const QList<test::CorpusChapter> sanguo = test::corpusChapters(QStringLiteral("三国演义.txt"));
    const QList<test::CorpusChapter> honglou = test::corpusChapters(QStringLiteral("红楼梦.txt"));
    // QSKIP in initTestCase skips all tests of the class, including those that do not use the
    // corpus.
    if (sanguo.isEmpty() || honglou.isEmpty())
        QSKIP("the shared corpus (三国演义.txt, 红楼梦.txt) is not there; set AURVANE_CORPUS");
    // Chapters of the two novels alternate, which gives 24 entries; the one inserted below makes
    // 25.
    for (int i = 0; i < 12; ++i) {
        m_novel.append({sanguo.at(i).name, QString(sanguo.at(i).text).replace(u'\n', QStringLiteral("\r\n"))});
        m_novel.append({honglou.at(i).name, QString(honglou.at(i).text).replace(u'\n', QStringLiteral("\r\n"))});
    }
    // Latin in mixed case, half- and full-width punctuation, and a hit right at a paragraph's edges.
    m_novel.insert(3, {QStringLiteral("第三卷 Aurvane 番外"),
                       QStringLiteral("AURVANE 与 aurvane、AurVane。\r\n玄德曰：“好,好，好!”\r\n结尾玄德")});
}

void SearchEngineTest::hitsAgainstPlainScan_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("width");
    // The alternatives spell out by hand what the query should match, so the expected hits do not
    // depend on the engine's own handling of regular expressions or width.
    QTest::addColumn<QStringList>("alternatives"); // what the plain scan looks for
    QTest::newRow("1 character") << QStringLiteral("曹") << false << false << false << QStringList{QStringLiteral("曹")};
    QTest::newRow("2 characters") << QStringLiteral("玄德") << false << false << false
                                  << QStringList{QStringLiteral("玄德")};
    QTest::newRow("3 characters") << QStringLiteral("贾宝玉") << false << false << false
                                  << QStringList{QStringLiteral("贾宝玉")};
    QTest::newRow("a phrase") << QStringLiteral("话说天下大势") << false << false << false
                              << QStringList{QStringLiteral("话说天下大势")};
    QTest::newRow("Latin, any case") << QStringLiteral("aurVane") << false << false << false
                                     << QStringList{QStringLiteral("aurvane")};
    // The inserted chapter tells this row from the one above: its name has Aurvane and its text
    // AURVANE, aurvane and AurVane. Ignoring case all four are hits, with exact case only the
    // last.
    QTest::newRow("Latin, exact case") << QStringLiteral("AurVane") << true << false << false
                                       << QStringList{QStringLiteral("AurVane")};
    QTest::newRow("punctuation") << QStringLiteral("：“") << false << false << false
                                 << QStringList{QStringLiteral("：“")};
    // The query is the half-width comma, yet both forms must be found. The inserted chapter has
    // one of each in 好,好，好.
    QTest::newRow("full and half width alike") << QStringLiteral(",") << false << false << true
                                               << QStringList{QStringLiteral(","), QStringLiteral("，")};
    QTest::newRow("regular expression") << QStringLiteral("玄德[曰道]") << false << true << false
                                        << QStringList{QStringLiteral("玄德曰"), QStringLiteral("玄德道")};
    // The query holds a real line feed, so it finds 话说 only after a line break and not at the very
    // start of a text. It would miss if the engine searched the CR LF form with different offsets.
    QTest::newRow("paragraph start") << QStringLiteral("\n话说") << false << true << false
                                     << QStringList{QStringLiteral("\n话说")};
    QTest::newRow("a name") << QStringLiteral("桃园") << false << false << false << QStringList{QStringLiteral("桃园")};
}

void SearchEngineTest::hitsAgainstPlainScan()
{
    QFETCH(QString, query);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, regex);
    QFETCH(bool, width);
    QFETCH(QStringList, alternatives);
    test::ProgramDirFixture dir;
    dir.createDatabase(m_novel);
    const SearchResults results = searchNovel(query, SearchOptions{caseSensitive, regex, width});
    const QList<Found> expected = plainScanNovel(m_novel, alternatives, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Without this, a row whose query occurs nowhere would pass with two empty lists.
    QVERIFY2(!expected.isEmpty(), "the query must occur in the corpus");
    const QList<Found> actual = engineHits(results);
    // Sizes are compared first because QCOMPARE prints both numbers, while the QVERIFY after it
    // only says that the lists differ.
    QCOMPARE(actual.size(), expected.size());
    QVERIFY(actual == expected);
    // Items carry their counts and come in list order.
    int counted = 0;
    int lastPosition = 0;
    for (const SearchItem &item : results.items) {
        // Strictly rising positions also mean that no chapter has two items.
        QVERIFY(item.position > lastPosition);
        // The hits of an item form one unbroken run in results.hits. If the first two items have 2
        // and 3 hits, their firstHit values are 0 and 2, and the next item starts at 5.
        QCOMPARE(item.firstHit, counted);
        lastPosition = item.position;
        counted += item.hitCount;
    }
    QCOMPARE(counted, int(results.hits.size()));
}

void SearchEngineTest::chapterOnScreenIsSearchedAsShown()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("一"), QStringLiteral("旧的字")}, {QStringLiteral("二"), QStringLiteral("没有")}});
    NovelReader reader(paths::chapterDatabase());
    // The on-screen chapter is identified by its record number, so that is read from the database
    // before the callback is set.
    const qint64 second = reader.chapters().value().at(1).recno;
    // The stored text of this chapter, 没有, has no 字. The second item can therefore only come from
    // the text this callback supplies, where 字 stands at offset 3.
    reader.setOnScreen([second] { return ChapterOnScreen{second, QStringLiteral("二"), QStringLiteral("刚打的字")}; });
    NovelSearch search(&reader);
    const SearchResults results = search.search(SearchPattern::compile(QStringLiteral("字"), {}).value()).value();
    QCOMPARE(results.items.size(), size_t(2));
    QCOMPARE(results.items[1].text, QStringLiteral("刚打的字"));
    QCOMPARE(results.hits[1].offset, 3);
}

void SearchEngineTest::badPatternsAndEmptyHits()
{
    // The three flags are caseSensitive, regex and width, in that order. The open bracket is an
    // error only because regex is on.
    const Result<SearchPattern> bad = SearchPattern::compile(QStringLiteral("玄德("), {false, true, false});
    QVERIFY(!bad);
    QVERIFY2(bad.message().startsWith(QStringLiteral("正则表达式有误")), qPrintable(bad.message()));
    // An empty query is refused when it is compiled, before any search.
    QVERIFY(!SearchPattern::compile(QString(), {}));
    // A pattern that matches the empty string finds only its non-empty hits, and ends.
    const SearchPattern stars = SearchPattern::compile(QStringLiteral("好*"), {false, true, false}).value();
    std::vector<TextMatch> found;
    // In 好好，不好 the pattern matches 好好 at 0 and 好 at 4, and the empty string in between. The empty
    // matches must be dropped, and the scan must still step past them.
    stars.findAll(u"好好，不好", found);
    QCOMPARE(found.size(), size_t(2));
    QCOMPARE(found[0].offset, 0);
    QCOMPARE(found[0].length, 2);
    QCOMPARE(found[1].offset, 4);
}

void SearchEngineTest::contextAroundHit()
{
    const QString text = QStringLiteral("一二三四五六七八九十\n甲乙丙丁戊己庚辛壬癸玄德子丑寅卯辰巳午未申酉戌亥天地");
    // The hit starts at 21, so 20 characters before it reach back to index 1: nine from the first
    // line, the line break shown as a space, and ten from the second. After the hit only 14 are
    // left, and all are returned.
    const HitContext context = contextOf(text, int(text.indexOf(QStringLiteral("玄德"))), 2, 20);
    QCOMPARE(context.hit, QStringLiteral("玄德"));
    QCOMPARE(context.before, QStringLiteral("二三四五六七八九十 甲乙丙丁戊己庚辛壬癸")); // 20 characters
    QCOMPARE(context.after, QStringLiteral("子丑寅卯辰巳午未申酉戌亥天地"));
    const HitContext start = contextOf(text, 0, 1, 3);
    QCOMPARE(start.before, QString());
    QCOMPARE(start.after, QStringLiteral("二三四"));
    // A surrogate pair at the edge stays whole.
    const QString emoji = QStringLiteral("😀ab玄");
    // The emoji takes units 0 and 1, a is 2 and the hit b is 3. Two units back would start at 1,
    // inside the pair, so the context takes in unit 0 as well and is three units long.
    QCOMPARE(contextOf(emoji, 3, 1, 2).before, QStringLiteral("😀a"));
}

void SearchEngineTest::replaceThenUndoIsByteIdentical()
{
    test::ProgramDirFixture dir;
    dir.createDatabase(m_novel);
    // Taken before the time machine and the book are opened, so the comparison at the end covers
    // whatever opening and reconciling do to the records as well.
    const QByteArray before = test::allRecordsAsStored(paths::chapterDatabase());
    TimeMachine machine;
    QVERIFY(machine.open());
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    reconcileChapterIdentities(book, machine);

    const SearchPattern pattern = SearchPattern::compile(QStringLiteral("玄德"), {}).value();
    const SearchResults results = searchNovel(QStringLiteral("玄德"), {});
    QList<ChapterChange> changes;
    for (const SearchItem &item : results.items) {
        std::vector<TextMatch> inName;
        std::vector<TextMatch> inText;
        // Splits the item's run of hits by field, because the offsets of a name hit and a text hit
        // refer to different strings and each string is replaced on its own.
        for (int h = item.firstHit; h < item.firstHit + item.hitCount; ++h) {
            const SearchHit &hit = results.hits[size_t(h)];
            (hit.field == SearchField::Name ? inName : inText).push_back({hit.offset, hit.length});
        }
        changes.append({item.key, item.name, item.text, replaceMatches(pattern, item.name, inName, QStringLiteral("刘备")),
                        replaceMatches(pattern, item.text, inText, QStringLiteral("刘备")), item.hitCount});
    }
    // Makes sure the replacement really spans several chapters.
    QVERIFY(changes.size() > 3);
    const Result<NovelReplacement> done =
        replaceAcrossNovel(book, &machine.versions(), changes, QStringLiteral("玄德"), QStringLiteral("刘备"));
    QVERIFY2(done, qPrintable(done.message()));
    QCOMPARE(done.value().count, int(results.hits.size()));
    QVERIFY(searchNovel(QStringLiteral("玄德"), {}).hits.empty());
    // The corpus may already contain 刘备, so those occurrences are counted in the untouched m_novel
    // and added to the number of hits replaced.
    QCOMPARE(int(searchNovel(QStringLiteral("刘备"), {}).hits.size()),
             int(results.hits.size()) + int(plainScanNovel(m_novel, {QStringLiteral("刘备")}, Qt::CaseSensitive).size()));
    // Every touched chapter has its version from before, with the reason.
    for (const ChapterChange &change : changes) {
        const QList<VersionInfo> versions = machine.versions().versions(change.recno);
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.first().reason, VersionReason::BeforeReplace);
        QCOMPARE(machine.versions().text(versions.first().id), change.oldText);
    }
    // Nothing was written since the replacement, so no chapter may be reported as changed. This is
    // asked before the undo, which alters the chapters again.
    QVERIFY(changedSinceReplacement(book, done.value()).isEmpty());

    const Result<> undone = undoReplacement(book, &machine.versions(), done.value());
    QVERIFY2(undone, qPrintable(undone.message()));
    // The book is closed before the stored records are read for the comparison.
    book.close();
    QCOMPARE(test::allRecordsAsStored(paths::chapterDatabase()), before);
}

void SearchEngineTest::replaceRefusesStaleResults()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("一"), QStringLiteral("玄德在此")}, {QStringLiteral("二"), QStringLiteral("玄德又在")}});
    const SearchResults results = searchNovel(QStringLiteral("玄德"), {});
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    // Rows count from 0, so this is the second chapter. Its text changes after the search, which
    // makes the results for it stale.
    book.select(1);
    QVERIFY(book.update(QStringLiteral("二"), QStringLiteral("玄德又在，作者又写了一句")));
    // Taken after the update, so it includes the author's new sentence, which the refused
    // replacement must leave in place.
    const QByteArray before = test::allRecordsAsStored(paths::chapterDatabase());
    QList<ChapterChange> changes;
    // The old texts come from the search. The new text in the book still begins with 玄德 at offset
    // 0, so checking that the hit is still there would not reveal the change; the whole text has
    // to be compared.
    for (const SearchItem &item : results.items)
        changes.append({item.key, item.name, item.text, item.name, QString(item.text).replace(QStringLiteral("玄德"), QStringLiteral("刘备")), 1});
    const Result<NovelReplacement> done = replaceAcrossNovel(book, nullptr, changes, QStringLiteral("玄德"), QStringLiteral("刘备"));
    QVERIFY(!done);
    QVERIFY2(done.message().contains(QStringLiteral("重新搜索")), qPrintable(done.message()));
    QCOMPARE(test::allRecordsAsStored(paths::chapterDatabase()), before); // not even the first chapter was written
}

void SearchEngineTest::regexReplacementUsesCaptures()
{
    // Group 1 is the name and group 2 the verb. The replacement below refers to one as $1 and to
    // the other as \2, so both notations are covered.
    const SearchPattern pattern = SearchPattern::compile(QStringLiteral("(玄德)([曰道])"), {false, true, false}).value();
    const QString text = QStringLiteral("玄德曰：好。玄德道：走。");
    std::vector<TextMatch> found;
    pattern.findAll(text, found);
    QCOMPARE(replaceMatches(pattern, text, found, QStringLiteral("刘备\\2（$1）")),
             QStringLiteral("刘备曰（玄德）：好。刘备道（玄德）：走。"));
    // Only the hits given are replaced.
    found.erase(found.begin());
    QCOMPARE(replaceMatches(pattern, text, found, QStringLiteral("X")), QStringLiteral("玄德曰：好。X：走。"));
}

// Each row pairs the file's bytes with those expected after the rewrite. Only the name differs
// between them: encoding, byte order mark and line ends are the same.
void SearchEngineTest::finishedFilesKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("GB18030, CR LF") << encodeGb18030(u"玄德曰\r\n好") << encodeGb18030(u"刘备曰\r\n好");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("玄德曰\r\n好").toUtf8()
                                    << QByteArray("\xEF\xBB\xBF") + QStringLiteral("刘备曰\r\n好").toUtf8();
    QTest::newRow("UTF-8, LF") << QStringLiteral("玄德曰\n好").toUtf8() << QStringLiteral("刘备曰\n好").toUtf8();
}

void SearchEngineTest::finishedFilesKeepTheirEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    test::ProgramDirFixture dir;
    dir.createFolders();
    dir.write(QStringLiteral("小说文件/第一章.txt"), bytes);
    FinishedFiles files(paths::chapterFolder());
    const QList<FinishedFile> found = files.files();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().name, QStringLiteral("第一章"));
    // The text is the same for every row: no byte order mark and a bare line feed, whatever the
    // file holds. The rewrite is given text in this form too and must restore the file's own line
    // ends.
    QCOMPARE(found.first().text, QStringLiteral("玄德曰\n好"));
    QVERIFY(FinishedFiles::rewrite(found.first(), QStringLiteral("刘备曰\n好")));
    QCOMPARE(dir.read(QStringLiteral("小说文件/第一章.txt")), expected);
    // Bytes that are neither: searched, never written back.
    dir.write(QStringLiteral("小说文件/坏.txt"), QByteArray("\x81\x30\xff\xfe"));
    // Lists the folder again, which now holds both files, and tries the rewrite only on the new
    // one. The bytes are read back afterwards to show that the refused rewrite left the file
    // alone.
    for (const FinishedFile &file : files.files()) {
        if (file.name == QStringLiteral("坏"))
            QVERIFY(!FinishedFiles::rewrite(file, QStringLiteral("x")));
    }
    QCOMPARE(dir.read(QStringLiteral("小说文件/坏.txt")), QByteArray("\x81\x30\xff\xfe"));
}

void SearchEngineTest::searchCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    // An output line has five fields separated by tabs: position, chapter name, field, offset and
    // context.
    const QString first = QStringLiteral("1\t第一章 玄德\t");
    const QString context = QStringLiteral("玄德曰：好 玄德道");
    // In the name 第一章 玄德 the hit is at 4. In the text 玄德曰：好 fills 0 to 4 and the line break counts
    // as one at 5, so the second hit is at 6. The context shows that break as a space.
    QTest::newRow("hits in list order") << QStringList{QStringLiteral("玄德")} << 0
                                        << QStringList{first + QStringLiteral("章名\t4\t第一章 玄德"),
                                                       first + QStringLiteral("正文\t0\t") + context,
                                                       first + QStringLiteral("正文\t6\t") + context}
                                        << QString();
    QTest::newRow("regular expression") << QStringList{QStringLiteral("德[道]"), QStringLiteral("--regex")} << 0
                                        << QStringList{first + QStringLiteral("正文\t7\t") + context} << QString();
    // The stored name has a tab between 二 and 章, but it is printed as a space, since a tab there
    // would add a field to the line.
    QTest::newRow("any case") << QStringList{QStringLiteral("ab")} << 0
                              << QStringList{QStringLiteral("2\t二 章\t正文\t0\tab AB Ab"),
                                             QStringLiteral("2\t二 章\t正文\t3\tab AB Ab"),
                                             QStringLiteral("2\t二 章\t正文\t6\tab AB Ab")}
                              << QString();
    QTest::newRow("exact case") << QStringList{QStringLiteral("AB"), QStringLiteral("--case")} << 0
                                << QStringList{QStringLiteral("2\t二 章\t正文\t3\tab AB Ab")} << QString();
    // Exit code 1 with no error text means the search ran and found nothing. Code 2 is for a bad
    // pattern or bad arguments, and comes with a message.
    QTest::newRow("nothing found") << QStringList{QStringLiteral("曹操")} << 1 << QStringList() << QString();
    QTest::newRow("bad pattern") << QStringList{QStringLiteral("玄德("), QStringLiteral("--regex")} << 2 << QStringList()
                                 << QStringLiteral("正则表达式有误");
    QTest::newRow("no query") << QStringList() << 2 << QStringList() << QStringLiteral("用法");
    QTest::newRow("wrong option") << QStringList{QStringLiteral("x"), QStringLiteral("--nonsense")} << 2
                                  << QStringList() << QStringLiteral("nonsense");
}

void SearchEngineTest::searchCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章 玄德"), QStringLiteral("玄德曰：好\r\n玄德道")},
                        {QStringLiteral("二\t章"), QStringLiteral("ab AB Ab")}});
    dir.createFolders();
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    // Taken after the program is copied in, so that only what the run itself does could show up as
    // a difference.
    const auto before = test::snapshotTree(dir.path());
    const test::CommandRun run = test::runCommand(dir.path(), QStringList{QStringLiteral("search")} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.lines(), lines);
    // A row without an error text demands an empty error output; otherwise the given words only
    // have to occur somewhere in it.
    if (error.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    QCOMPARE(test::snapshotTree(dir.path()), before); // read-only
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(SearchEngineTest)
#include "test_search_engine.moc"
