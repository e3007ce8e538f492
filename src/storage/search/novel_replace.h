#pragma once

#include "platform/record_database.h"
#include "platform/result.h"
#include "storage/search/search_pattern.h"

#include <QList>
#include <QString>

#include <vector>

namespace aurvane {

class ChapterBook;
class VersionStore;

// The text with the hits `matches` (in order, not overlapping) replaced.
QString replaceMatches(const SearchPattern &pattern, const QString &text, const std::vector<TextMatch> &matches,
                       const QString &replacement);

// One chapter's part of a replace across the novel: its name and text as they were searched (the
// chapter on screen as it was on screen) and as they become.
struct ChapterChange {
    qint64 recno = 0;
    QString oldName;
    QString oldText;
    QString newName;
    QString newText;
    int count = 0; // hits replaced
};

// A replace across the novel that was done, kept to undo it.
struct NovelReplacement {
    QString query;
    QString replacement;
    QList<ChapterChange> chapters;
    QList<RecordDatabase::Fields> before; // the records as they were, byte for byte
    QList<RecordDatabase::Fields> after;  // as the replace wrote them
    int count = 0;
};

// Replaces across the novel, in this order: a version of every touched chapter (替换前), then all the
// records in one transaction. Refused, with nothing written, when a record changed since it was
// searched. A failure says in Chinese why.
Result<NovelReplacement> replaceAcrossNovel(ChapterBook &book, VersionStore *versions, QList<ChapterChange> changes,
                                            const QString &query, const QString &replacement);

// The chapters (recnos) whose records no longer hold what the replace wrote.
QList<qint64> changedSinceReplacement(const ChapterBook &book, const NovelReplacement &done);

// Puts every touched record back as it was, in one transaction; chapters changed since get a version
// of what they hold now first (恢复前), so the undo can be undone through 历史版本.
Result<> undoReplacement(ChapterBook &book, VersionStore *versions, const NovelReplacement &done);

} // namespace aurvane
