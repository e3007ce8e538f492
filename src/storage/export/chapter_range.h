#pragma once

#include "platform/result.h"
#include "storage/novel/novel_reader.h"

#include <QList>
#include <QString>

namespace aurvane {

// Chapters `first` to `last` of the list, both included, counted from 1.
struct ChapterRange {
    int first = 1;
    int last = 1;
    bool operator==(const ChapterRange &) const = default;
};

// Reads "A-B" (or a single "A") against a novel of `chapterCount` chapters. A range backwards
// ("9-3"), beyond the last chapter, starting at 0 or not a range at all fails with a sentence in Chinese.
Result<ChapterRange> parseChapterRange(const QString &text, int chapterCount);

// The chapters in the range, in list order.
QList<NovelChapter> chaptersIn(const QList<NovelChapter> &chapters, ChapterRange range);
// The chapters at these list positions (1 = first), in list order; positions no longer there are skipped.
QList<NovelChapter> chaptersAt(const QList<NovelChapter> &chapters, const QList<int> &positions);

} // namespace aurvane
