#include "cli/command.h"

#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "writer/model/live_count.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace aurvane::cli {

// aurvane list: one chapter a line in list order, position, volume, name, state and its characters as
// the live count counts them.
int runList(const Invocation &call)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, call))
        return Failed;
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return fail(call, chapters.message());
    const QString draft = QStringLiteral("草稿");
    for (const NovelChapter &chapter : chapters.value()) {
        call.out << chapter.position << u'\t' << QString() << u'\t' << field(chapter.name) << u'\t' << draft << u'\t'
                 << liveCount(chapter.text) << u'\n';
    }
    return Done;
}

} // namespace aurvane::cli
