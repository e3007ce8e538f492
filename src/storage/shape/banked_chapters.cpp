/*
 * Walks the chapters once and adds up those whose record the shape marks as Banked; a record the
 * shape doesn't list counts as a draft and is skipped.
 */
#include "storage/shape/banked_chapters.h"

#include "storage/novel/novel_reader.h"

namespace aurvane {

BankedChapters bankedChapters(const QList<NovelChapter> &chapters, const NovelShapeData &shape,
                              const CharacterCounter &count)
{
    BankedChapters bank;
    for (const NovelChapter &chapter : chapters) {
        if (shape.stateOf(chapter.recno) != ChapterState::Banked)
            continue;
        ++bank.chapters;
        bank.characters += count(chapter.text);
    }
    return bank;
}

} // namespace aurvane
