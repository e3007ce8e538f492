// 一键排版 of a long chapter on the real writing window, 发布前检查 over a whole novel with a large word
// list, and reading and building that list.
#include "bench_report.h"
#include "chapter_text.h"
#include "corpus.h"
#include "timing.h"
#include "writer_harness.h"

#include "platform/gui/font_fallback.h"
#include "platform/text_codec.h"
#include "storage/publish/publish_check.h"
#include "storage/publish/term_files.h"
#include "storage/publish/term_matcher.h"
#include "writer/model/live_count.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Times three jobs on text from realText(): loading a list of 20,000 terms, checking a novel of
// 1,600 chapters against such a list, and one layout command in the writing window. termList()
// draws its terms from the text, so that the check has something to find. The layout job goes
// through key events and has to undo its change after every run, while the other two call the
// storage code directly. Runs with a negative index warm up and are not counted.
constexpr int kLayoutRuns = 21;
constexpr int kCheckRuns = 7;
constexpr int kLoadRuns = 21;

// The two classics of the corpus, or generated chapters where it is not at hand.
QString realText(qsizetype length)
{
    QString text;
    const QString folder = test::corpusFolder();
    for (const QString &name : {QStringLiteral("红楼梦.txt"), QStringLiteral("三国演义.txt")}) {
        QFile file(folder + u'/' + name);
        // A book that does not open is skipped, so one of the two is enough to keep the generated
        // text out.
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    if (text.isEmpty())
        text = chapterText(qMin<qsizetype>(length, 2'000'000), 7);
    QString out;
    out.reserve(length);
    // Whole copies are added until the length is reached, then the surplus is cut. With a source
    // of 2,000,000 characters and a length of 5,000,000, three copies make 6,000,000 and the last
    // million goes. The source must not be empty, or the loop would not end.
    while (out.size() < length)
        out += text;
    out.truncate(length);
    return out;
}

// What authors paste: half-width marks, dotted ellipses, doubled dashes, uneven indents.
QString messy(QString text)
{
    text.replace(u'，', u',').replace(u'：', u':').replace(u'？', u'?');
    // The ellipsis grows from two characters to three and the dash keeps its length, so the result
    // can be longer than the text passed in.
    text.replace(QStringLiteral("……"), QStringLiteral("...")).replace(QStringLiteral("——"), QStringLiteral("--"));
    // The indent becomes a line holding two spaces, and the paragraph after it starts at the
    // margin.
    text.replace(QStringLiteral("\n　　"), QStringLiteral("\n  \n"));
    return text;
}

void benchLayout()
{
    const QString metric = QStringLiteral("layout_100k_ms");
    const QString text = messy(realText(100'000));
    WriterHarness writer({{QStringLiteral("第1章 开端"), text}});
    if (!writer.isReady())
        return reportMissing(metric, QStringLiteral("ms"), 50, QStringLiteral("the writing window did not open"));
    std::vector<double> runs;
    for (int i = -2; i < kLayoutRuns; ++i) {
        writer.focusContent();
        settle();
        // The time runs from the key press until the events it set off are drained. Comparing the
        // text comes after the clock has stopped, because toPlainText() copies the whole chapter.
        const auto start = Clock::now();
        QTest::keyClick(writer.content(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        drainEvents(writer.autoSaveTimer());
        const double took = elapsedNs(start);
        if (writer.content()->toPlainText() == text)
            return reportMissing(metric, QStringLiteral("ms"), 50, QStringLiteral("Ctrl+Shift+L changed nothing"));
        if (i >= 0)
            runs.push_back(took);
        QTest::keyClick(writer.content(), Qt::Key_Z, Qt::ControlModifier); // the messy text again
        drainEvents(writer.autoSaveTimer());
        settle();
    }
    note(QStringLiteral("%1: %2 runs of %3 characters").arg(metric).arg(runs.size()).arg(text.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 50);
}

// 20,000 terms as authors' lists hold them: words that a novel seldom holds, one in 400 a phrase of
// four characters taken from the text itself.
QStringList termList(const QString &text)
{
    // The fixed seed gives the same list for the same text, so runs on different days can be
    // compared.
    QRandomGenerator random(42);
    QStringList terms;
    for (int i = 0; i < 20'000; ++i) {
        // The upper bound is exclusive, so the lengths are 2, 3 or 4.
        const int length = int(random.bounded(2, 5));
        // 20,000 / 400 makes 50 phrases from the text. Their start stays below size - 4, so mid()
        // always has four characters to take; the text must be longer than that.
        if (i % 400 == 0) {
            terms.append(text.mid(int(random.bounded(text.size() - 4)), 4));
            continue;
        }
        QString term;
        for (int k = 0; k < length; ++k)
            term += QChar(char16_t(0x4E00 + random.bounded(0x9FA5 - 0x4E00)));
        terms.append(term);
    }
    return terms;
}

void benchCheck()
{
    const QString metric = QStringLiteral("check_novel_5m_20k_terms_ms");
    const QString text = realText(5'000'000);
    QList<NovelChapter> novel;
    constexpr int kChapters = 1600;
    // 5,000,000 / 1,600 is 3,125 with nothing left over, so the chapters hold the whole text.
    const qsizetype per = text.size() / kChapters;
    for (int i = 0; i < kChapters; ++i)
        novel.append({i + 1, i + 1, QStringLiteral("第%1章 章名").arg(i + 1), text.mid(i * per, per)});
    // The checker and its matcher are built once, ahead of the clock; what building a matcher
    // costs is part of benchTermsLoad().
    const PublishChecker checker(CheckSettings(), TermMatcher(termList(text)),
                                 [](QStringView chapter) { return qint64(liveCount(chapter)); });
    std::vector<double> runs;
    qsizetype findings = 0;
    for (int i = -1; i < kCheckRuns; ++i) {
        const auto start = Clock::now();
        findings = checker.check(novel).size();
        if (i >= 0)
            runs.push_back(elapsedNs(start));
    }
    note(QStringLiteral("%1: %2 runs, %3 findings in %4 chapters").arg(metric).arg(runs.size()).arg(findings).arg(kChapters));
    reportRow(metric, median(runs) / 1e6, 0, QStringLiteral("ms"), 300);
}

void benchTermsLoad()
{
    const QString metric = QStringLiteral("terms_load_20k_ms");
    StagedProgramDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("敏感词"));
    const QStringList terms = termList(realText(200'000));
    // Four lists, in the encodings authors have: UTF-8 with and without a byte-order mark, GB18030.
    for (int part = 0; part < 4; ++part) {
        // Part 0 takes terms 0 to 4,999, part 1 the next 5,000 and so on, which uses up the
        // 20,000.
        const QString list = QStringLiteral("# 第%1份\n").arg(part + 1) + terms.mid(part * 5000, 5000).join(u'\n');
        QFile file(dir.file(QStringLiteral("敏感词/%1.txt").arg(part + 1)));
        if (!file.open(QIODevice::WriteOnly))
            return reportMissing(metric, QStringLiteral("ms"), 50, QStringLiteral("cannot write the lists"));
        file.write(part == 0 ? QByteArrayLiteral("\xEF\xBB\xBF") + list.toUtf8() : part == 1 ? list.toUtf8()
                                                                                            : encodeGb18030(list));
    }
    std::vector<double> runs;
    int kept = 0;
    for (int i = -1; i < kLoadRuns; ++i) {
        const auto start = Clock::now();
        // Both reading the files and building the matcher are timed. The matcher is destroyed at
        // the end of the loop body, after the time was taken.
        const TermMatcher matcher(readTermFolder().terms);
        if (i >= 0)
            runs.push_back(elapsedNs(start));
        // Random terms can repeat, so this may be less than 20,000.
        kept = int(matcher.terms().size());
    }
    note(QStringLiteral("%1: %2 runs, %3 distinct terms").arg(metric).arg(runs.size()).arg(kept));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 50);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Comes after the application object and before benchLayout() opens its window.
    installFontFallbacks();
    benchTermsLoad();
    benchCheck();
    benchLayout();
    return 0;
}
