#pragma once

#include "storage/character_counter.h"
#include "storage/shape/novel_shape.h"

#include <QList>

namespace aurvane {

struct NovelChapter;

// The 存稿: finished chapters not yet posted, the author's reserve against a bad day.
struct BankedChapters {
    int chapters = 0;
    qint64 characters = 0;
    // Whole days of the daily goal the reserve covers; 0 without a goal.
    qint64 daysAt(int dailyGoal) const { return dailyGoal > 0 ? characters / dailyGoal : 0; }
};

// The banked chapters among `chapters`, their characters counted by `count`.
BankedChapters bankedChapters(const QList<NovelChapter> &chapters, const NovelShapeData &shape,
                              const CharacterCounter &count);

} // namespace aurvane
