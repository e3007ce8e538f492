/*
 * Runs the publishing checks over the stored chapters and prints the findings as tab-separated
 * lines. The chapter range is parsed before any database is opened, but its start can be compared
 * with the novel only once the chapters are read. The settings store supplies both the check
 * settings and the ignored findings, and the term folder supplies the words to match. Findings go
 * to the output stream, while problems with the term files go to the error stream and do not stop
 * the run.
 */
#include "cli/command.h"

#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/publish/publish_check.h"
#include "storage/publish/publish_settings.h"
#include "storage/publish/term_files.h"
#include "writer/model/live_count.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTextStream>

#include <climits>

namespace aurvane::cli {

// aurvane check [--chapters A-B]: the checks of 发布前检查 over the novel as stored, with the author's
// word lists, limits and the findings set aside. One finding a line: position, chapter name, offset,
// category, excerpt. Nothing is written: a missing 敏感词 folder simply means no terms.
int runCheck(const Invocation &call)
{
    QCommandLineParser parser;
    const QCommandLineOption chaptersOption(QStringLiteral("chapters"), QStringLiteral("只检查第 A 到第 B 个章节"),
                                            QStringLiteral("A-B"));
    parser.addOption(chaptersOption);
    if (!parseArguments(parser, call))
        return Failed;
    // Without the option the range covers the whole novel.
    int first = 1;
    int last = INT_MAX;
    if (parser.isSet(chaptersOption)) {
        // Nine digits at most keep toInt() within int, since 999999999 is below 2147483647. "3-10"
        // gives 3 and 10, "5" gives 5 and 5, and "3-" does not match.
        static const QRegularExpression range(QStringLiteral("^\\s*(\\d{1,9})\\s*(?:-\\s*(\\d{1,9})\\s*)?$"));
        const QRegularExpressionMatch match = range.match(parser.value(chaptersOption));
        if (!match.hasMatch())
            return fail(call, QStringLiteral("章节范围“%1”无效，应写成 A-B（例如 3-10）或 A。").arg(parser.value(chaptersOption)));
        first = match.captured(1).toInt();
        last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
        if (first < 1 || last < first)
            return fail(call, QStringLiteral("章节范围“%1”无效：A 至少为 1，且不大于 B。").arg(parser.value(chaptersOption)));
    }
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return fail(call, chapters.message());
    // Only the start is held against the chapter count; an end beyond it goes to the checker as it
    // is. A novel without chapters is not an error here, whatever the range.
    if (!chapters.value().isEmpty() && first > chapters.value().size())
        return fail(call, QStringLiteral("没有第 %1 个章节：共 %2 个章节。").arg(first).arg(chapters.value().size()));

    const TermLists lists = readTermFolder();
    for (const QString &problem : lists.problems)
        call.err << QStringLiteral("aurvane check：%1\n").arg(problem);
    // Declared before the store that uses its handle, so it is destroyed after it.
    const ReadOnlyCompanion companion(paths::companionDatabase());
    const PublishSettingsStore store(companion.handle());
    const PublishChecker checker(store.settings().check, TermMatcher(lists.terms),
                                 liveCount);
    const QList<CheckFinding> findings = checker.check(chapters.value(), first, last, store.ignored());
    for (const CheckFinding &finding : findings) {
        call.out << finding.position << u'\t' << field(finding.chapterName) << u'\t' << finding.offset << u'\t'
                 << checkCategoryName(finding.category) << u'\t' << field(finding.excerpt) << u'\n';
    }
    constexpr int kFindings = 1; // something to look at before publishing
    // The exit status lets a script tell a run with findings from one without.
    return findings.isEmpty() ? Done : kFindings;
}

} // namespace aurvane::cli
