// Find and search: the first and a further search of a five-million-character novel (1,600 chapters
// of the public-domain corpus) with its results listed in 全文搜索, a find-bar update on a
// 1,000,000-character chapter, and a replace of 1,000 hits in 300 chapters, versions and commit
// included.
#include "bench_report.h"
#include "corpus.h"
#include "staged_data.h"
#include "timing.h"
#include "writer_harness.h"

#include "platform/gui/font_fallback.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/search/novel_search.h"
#include "storage/time_machine.h"
#include "writer/search/find_bar.h"
#include "writer/chapter_session.h"
#include "writer/search/novel_editor.h"
#include "writer/search/novel_search_window.h"
#include "writer/search/search_result_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Times searching and replacing through the program's own classes, on chapters staged in a
// WriterHarness. The novel search is measured twice, with everything built anew and then in a
// window that stays open; the find bar is measured for one typed character; the replace goes from
// search results to written records. Each part puts its starting state back between runs, by
// changing the query, deleting the character or swapping the two words, so that every run has the
// same work to do. Without the corpus the parts report their metrics as missing.
constexpr int kFirstRuns = 5;
constexpr int kSearchRuns = 21;
constexpr int kFindRuns = 21;
constexpr int kReplaceRuns = 9;
// A frequent two-character word of the corpus (宝玉: thousands of hits in five million characters).
const QString kFrequent = QStringLiteral("宝玉");

// One character typed, as an input method commits it.
void typeCharacter(QWidget *box, const QString &character)
{
    // The character travels as the event's text, which is what a line edit inserts; the key code
    // carries nothing. sendEvent() handles the event before it returns and does not take
    // ownership, so the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QCoreApplication::sendEvent(box, &release);
}

// Until the results are laid out and painted.
void listed()
{
    runUntilIdle();
}

void benchNovelSearch()
{
    const QString first = QStringLiteral("search_novel_5m_first_ms");
    const QString further = QStringLiteral("search_novel_5m_ms");
    const QList<ChapterRecord> novel = corpusRecords(1600, 5'000'000);
    if (novel.isEmpty()) {
        reportMissing(first, QStringLiteral("ms"), 300, QStringLiteral("no corpus (set AURVANE_CORPUS)"));
        return reportMissing(further, QStringLiteral("ms"), 30, QStringLiteral("no corpus"));
    }
    qint64 characters = 0;
    for (const ChapterRecord &chapter : novel)
        characters += chapter.text.size();
    note(QStringLiteral("novel: %1 chapters, %2 characters").arg(novel.size()).arg(characters));
    WriterHarness harness(novel);
    if (!harness.isReady())
        return reportMissing(first, QStringLiteral("ms"), 300, QStringLiteral("the writing window did not open"));

    // The first search of a run: a reader that has decoded nothing yet, a window that has listed nothing.
    std::vector<double> firstRuns;
    int hits = 0;
    // There is no warm-up run here, since the cost of starting from nothing is what is measured.
    // All five runs count.
    for (int i = 0; i < kFirstRuns; ++i) {
        const auto start = Clock::now();
        // Reader, search and window are built inside the clock and in this order, as each is
        // handed a pointer to the one before. They are destroyed in reverse at the end of the loop
        // body, after the time was taken, so the window goes first.
        NovelReader reader(paths::chapterDatabase());
        NovelSearch search(&reader);
        NovelSearchWindow window(harness.window(), &search, nullptr, {});
        window.show();
        // The box is looked up by its object name, so this string has to stay the same as the name
        // given in the window.
        window.findChild<QLineEdit *>(QStringLiteral("查找内容"))->setText(kFrequent);
        window.search();
        listed();
        firstRuns.push_back(elapsedNs(start));
        hits = int(window.model()->results().hits.size());
    }
    note(QStringLiteral("%1: %2 runs, %3 hits").arg(first).arg(firstRuns.size()).arg(hits));
    reportRow(first, median(firstRuns) / 1e6, 1, QStringLiteral("ms"), 300);

    // Further searches in the open window, the query changing between two frequent words.
    NovelReader reader(paths::chapterDatabase());
    NovelSearch search(&reader);
    NovelSearchWindow window(harness.window(), &search, nullptr, {});
    window.show();
    auto *query = window.findChild<QLineEdit *>(QStringLiteral("查找内容"));
    // This first search is not timed. It leaves the reader used and the list filled, so the loop
    // measures further searches only.
    query->setText(QStringLiteral("玄德"));
    window.search();
    listed();
    std::vector<double> runs;
    for (int i = -2; i < kSearchRuns; ++i) {
        // The query is set before the clock starts, so the time covers the search and the listing
        // of its results.
        query->setText(kFrequent);
        const auto start = Clock::now();
        window.search();
        listed();
        const double took = elapsedNs(start);
        if (i >= 0)
            runs.push_back(took);
        // Going back to the other word means that a timed search never repeats the query before
        // it. This costs a second search per run, which is not counted.
        query->setText(QStringLiteral("玄德"));
        window.search();
        listed();
    }
    note(QStringLiteral("%1: %2 runs").arg(further).arg(runs.size()));
    reportRow(further, median(runs) / 1e6, 1, QStringLiteral("ms"), 30);
}

void benchFindInChapter()
{
    const QString metric = QStringLiteral("find_chapter_1m_ms");
    QString text;
    for (const ChapterRecord &chapter : corpusRecords(400, 1'000'000))
        text += chapter.text + u'\n';
    if (text.isEmpty())
        return reportMissing(metric, QStringLiteral("ms"), 10, QStringLiteral("no corpus"));
    // The line break after each chapter adds to the length: 1,000,000 characters in 400 chapters
    // would come to 1,000,400. The cut brings the chapter back to the size in the metric's name.
    text.truncate(1'000'000);
    WriterHarness harness({{QStringLiteral("第一章"), text}});
    if (!harness.isReady())
        return reportMissing(metric, QStringLiteral("ms"), 10, QStringLiteral("the writing window did not open"));
    harness.focusContent();
    QTest::keyClick(harness.content(), Qt::Key_F, Qt::ControlModifier);
    auto *query = harness.window()->findBar()->findChild<QLineEdit *>(QStringLiteral("查找内容"));
    // The query holds one character before the loop. Each run adds the second, which makes it 宝玉,
    // and the Backspace at the end of the run takes it away again outside the clock.
    typeCharacter(query, QStringLiteral("宝"));
    drainEvents(harness.autoSaveTimer());
    std::vector<double> runs;
    for (int i = -2; i < kFindRuns; ++i) {
        // One key in the query box: every hit found again, those in sight marked, the view repainted.
        const auto start = Clock::now();
        typeCharacter(query, QStringLiteral("玉"));
        drainEvents(harness.autoSaveTimer());
        const double took = elapsedNs(start);
        if (i >= 0)
            runs.push_back(took);
        QTest::keyClick(query, Qt::Key_Backspace);
        drainEvents(harness.autoSaveTimer());
    }
    note(QStringLiteral("%1: %2 runs, %3 hits").arg(metric).arg(runs.size()).arg(harness.window()->findBar()->hits().size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 10);
}

void benchReplaceInNovel()
{
    const QString metric = QStringLiteral("replace_novel_1000_hits_ms");
    QList<ChapterRecord> novel = corpusRecords(300, 900'000);
    if (novel.isEmpty())
        return reportMissing(metric, QStringLiteral("ms"), 500, QStringLiteral("no corpus"));
    // 1,000 hits of a word the corpus never has: four in each of the first 100 chapters, three in the rest.
    for (int i = 0; i < novel.size(); ++i) {
        QString &text = novel[i].text;
        const int count = i < 100 ? 4 : 3;
        // Working from the back leaves the places still to come unmoved. The size is read anew
        // each time: in 3,000 characters with a count of 4, the words go in at 2,400, 1,801, 1,201
        // and 601, far enough apart that none splits another.
        for (int k = count; k >= 1; --k)
            text.insert(text.size() * k / (count + 1), QStringLiteral("甲乙"));
    }
    // Opened after the words were inserted, so that the staged records already hold them.
    WriterHarness harness(novel);
    if (!harness.isReady())
        return reportMissing(metric, QStringLiteral("ms"), 500, QStringLiteral("the writing window did not open"));
    NovelReader reader(paths::chapterDatabase());
    NovelSearch search(&reader);
    WritingWindow *window = harness.window();
    reader.setOnScreen([window] { return window->chapterOnScreen(); });
    NovelEditor::Window access;
    // The struct passes on pointers to the harness's objects and to the local reader. These are
    // declared before the editor and so outlive it.
    access.book = harness.book();
    access.machine = harness.timeMachine();
    access.reader = &reader;
    access.content = harness.content();
    access.name = window->nameBox();
    access.list = harness.list();
    access.shownRecord = [window] { return window->session()->shownRecordId(); };
    access.writeOnScreen = [window] { window->updateChapter(); };
    // Nothing has to happen before the screen changes here, so the callback is empty.
    access.beforeOnScreenChange = [](VersionReason) {};
    NovelEditor editor(access);
    const QString words[2] = {QStringLiteral("甲乙"), QStringLiteral("丙丁")};
    std::vector<double> runs;
    int replaced = 0;
    for (int i = -1; i < kReplaceRuns; ++i) {
        // The words swap roles from run to run: at i = -1 甲乙 becomes 丙丁, at i = 0 丙丁 becomes 甲乙.
        // Each run thus finds the hits that the one before wrote. Starting at -1 keeps the index
        // from going negative, as (-1 + 1) % 2 is 0.
        const QString &from = words[(i + 1) % 2];
        const QString &to = words[(i + 2) % 2];
        const SearchPattern pattern = SearchPattern::compile(from, {}).value();
        // Searched again in every run, because the replace before it changed the texts and the
        // offsets must fit the present ones. This happens ahead of the clock.
        const SearchResults results = search.search(pattern).value();
        // From the ticked hits to the records written: the plan, versions, one transaction, the screen.
        const auto start = Clock::now();
        QList<ChapterChange> changes;
        std::vector<TextMatch> inText;
        for (const SearchItem &item : results.items) {
            inText.clear();
            // The hits of all chapters lie in one list, and an item names its own stretch of it.
            // With firstHit 4 and hitCount 4 it reads hits[4] to hits[7].
            for (int h = item.firstHit; h < item.firstHit + item.hitCount; ++h)
                inText.push_back({results.hits[size_t(h)].offset, results.hits[size_t(h)].length});
            // The name is given twice because it stays as it is; the text is given as found and as
            // it reads after the replacement.
            changes.append({item.key, item.name, item.text, item.name, replaceMatches(pattern, item.text, inText, to),
                            item.hitCount});
        }
        const Result<NovelReplacement> done = editor.replace(changes, from, to);
        const double took = elapsedNs(start);
        if (!done)
            return reportMissing(metric, QStringLiteral("ms"), 500, done.message());
        replaced = done.value().count;
        if (i >= 0)
            runs.push_back(took);
        // Events the replace left behind are worked off here, so that they do not fall into the
        // next run's time.
        drainEvents(harness.autoSaveTimer());
    }
    note(QStringLiteral("%1: %2 runs of %3 hits").arg(metric).arg(runs.size()).arg(replaced));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 500);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontFallbacks();
    benchNovelSearch();
    benchFindInChapter();
    benchReplaceInNovel();
    return 0;
}
