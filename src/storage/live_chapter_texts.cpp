/*
 * Reads all live chapters through a temporary reader and passes each text on in list order; if
 * reading fails, visit is not called at all.
 */
#include "storage/live_chapter_texts.h"

#include "storage/novel/novel_reader.h"

namespace aurvane {

Result<> readLiveChapterTexts(const QString &path, const std::function<void(const QString &text)> &visit)
{
    NovelReader reader(path);
    Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return Result<>::failure(chapters.message());
    for (const NovelChapter &chapter : chapters.value())
        visit(chapter.text);
    return {};
}

} // namespace aurvane
