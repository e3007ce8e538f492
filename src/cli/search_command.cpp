#include "cli/command.h"

#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/search/novel_search.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace aurvane::cli {

// aurvane search QUERY [--regex] [--case] [--width]: one line per hit in list order, position, chapter
// name, field (正文 or 章名), offset in the field (UTF-16 units of the text with LF line breaks) and the
// hit with about 20 characters on each side.
int runSearch(const Invocation &call)
{
    QCommandLineParser parser;
    const QCommandLineOption regex(QStringLiteral("regex"), QStringLiteral("QUERY 是正则表达式"));
    const QCommandLineOption caseSensitive(QStringLiteral("case"), QStringLiteral("区分大小写"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("全半角视为相同"));
    parser.addOptions({regex, caseSensitive, width});
    if (!parseArguments(parser, call))
        return Failed;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || positional.first().isEmpty())
        return fail(call, QStringLiteral("用法：aurvane search 查找内容 [--regex] [--case] [--width]"));
    const Result<SearchPattern> pattern = SearchPattern::compile(
        positional.first(), SearchOptions{parser.isSet(caseSensitive), parser.isSet(regex), parser.isSet(width)});
    if (!pattern)
        return fail(call, pattern.message());
    NovelReader reader(paths::chapterDatabase());
    NovelSearch search(&reader);
    const Result<SearchResults> results = search.search(pattern.value());
    if (!results)
        return fail(call, results.message());
    for (const SearchHit &hit : results.value().hits) {
        const SearchItem &item = results.value().items[size_t(hit.item)];
        const HitContext context = contextOf(results.value().fieldOf(hit), hit.offset, hit.length);
        call.out << item.position << u'\t' << field(item.name) << u'\t' << searchFieldText(hit.field) << u'\t'
                 << hit.offset << u'\t' << field(context.before + context.hit + context.after) << u'\n';
    }
    return results.value().hits.empty() ? NothingFound : Done;
}

} // namespace aurvane::cli
