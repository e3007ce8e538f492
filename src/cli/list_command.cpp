#include "cli/command.h"

#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/companion_reader.h"
#include "storage/shape/novel_shape.h"
#include "writer/model/live_count.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace aurvane::cli {

// aurvane list: one chapter a line in list order, position, volume, name, state and its characters as
// the live count counts them. Without the companion file every chapter is a draft in no volume.
int runList(const Invocation &call)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, call))
        return Failed;
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return fail(call, chapters.message());
    CompanionReader companion(paths::companionDatabase());
    if (const Result<> opened = companion.open(); !opened)
        return fail(call, opened.message());
    const NovelShapeData shape = readNovelShape(companion.handle());
    QList<qint64> recnos;
    for (const NovelChapter &chapter : chapters.value())
        recnos.append(chapter.recno);
    const QList<RowVolume> volumes = volumesOfRows(recnos, shape.volumes);
    for (qsizetype row = 0; row < chapters.value().size(); ++row) {
        const NovelChapter &chapter = chapters.value()[row];
        const int volume = volumes[row].volume;
        call.out << chapter.position << u'\t' << (volume >= 0 ? field(shape.volumes[volume].name) : QString()) << u'\t'
                 << field(chapter.name) << u'\t' << chapterStateText(shape.stateOf(chapter.recno)) << u'\t'
                 << liveCount(chapter.text) << u'\n';
    }
    return Done;
}

} // namespace aurvane::cli
