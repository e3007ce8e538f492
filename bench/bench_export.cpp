// Export of a long novel: 5,000,000 characters in 1,600 chapters cut from the corpus, to EPUB, DOCX and
// TXT, written to a file on the build folder's disk (the text read and the file complete on disk).
#include "bench_report.h"
#include "corpus.h"
#include "timing.h"

#include "storage/export/novel_export.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace aurvane;
using namespace aurvane::bench;

namespace {

constexpr qsizetype kCharacters = 5'000'000;
constexpr int kChapters = 1'600;
constexpr int kRuns = 5;

// The corpus's chapters one after the other, as often as needed, cut into chapters of equal length at
// no particular place; each named like the corpus chapter of its number.
QList<NovelChapter> longNovel()
{
    QList<test::CorpusChapter> source = test::corpusChapters(QStringLiteral("三国演义.txt"));
    source += test::corpusChapters(QStringLiteral("红楼梦.txt"));
    if (source.isEmpty())
        return {};
    QList<NovelChapter> novel;
    const qsizetype each = kCharacters / kChapters;
    qsizetype from = 0;
    int next = 0;
    QString pool;
    while (novel.size() < kChapters) {
        while (pool.size() - from < each) {
            const test::CorpusChapter &chapter = source[next++ % source.size()];
            pool = pool.mid(from) + chapter.text + u'\n';
            from = 0;
        }
        NovelChapter chapter;
        chapter.position = int(novel.size()) + 1;
        chapter.recno = chapter.position;
        chapter.name = QStringLiteral("第%1章 ").arg(chapter.position) + source[novel.size() % source.size()].name.section(u' ', 1);
        chapter.text = pool.mid(from, each);
        from += each;
        novel.append(std::move(chapter));
    }
    return novel;
}

void benchFormat(const QList<NovelChapter> &novel, ExportFormat format, const QString &metric, double target)
{
    if (novel.isEmpty())
        return reportMissing(metric, QStringLiteral("ms"), target, QStringLiteral("the corpus is not there"));
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/export-XXXXXX"));
    ExportOptions options;
    options.format = format;
    options.title = QStringLiteral("长篇");
    options.author = QStringLiteral("作者");
    const QString file = dir.filePath(QStringLiteral("长篇.") + fileSuffix(format));
    std::vector<double> runs;
    for (int i = -1; i < kRuns; ++i) {
        const auto start = Clock::now();
        const Result<> written = exportNovel(novel, options, file);
        const double took = elapsedNs(start);
        if (!written)
            return reportMissing(metric, QStringLiteral("ms"), target, written.message());
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs, %3 bytes").arg(metric).arg(runs.size()).arg(QFileInfo(file).size()));
    reportRow(metric, median(runs) / 1e6, 0, QStringLiteral("ms"), target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<NovelChapter> novel = longNovel();
    qsizetype characters = 0;
    for (const NovelChapter &chapter : novel)
        characters += chapter.text.size();
    note(QStringLiteral("%1 chapters, %2 characters").arg(novel.size()).arg(characters));
    benchFormat(novel, ExportFormat::Epub, QStringLiteral("export_epub_5m_ms"), 3000);
    benchFormat(novel, ExportFormat::Docx, QStringLiteral("export_docx_5m_ms"), 3000);
    benchFormat(novel, ExportFormat::Txt, QStringLiteral("export_txt_5m_ms"), 500);
    return 0;
}
