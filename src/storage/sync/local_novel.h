#pragma once

#include "platform/result.h"
#include "storage/sync/chapter_merge.h"
#include "storage/time_machine.h"

#include <QDateTime>
#include <QString>

namespace aurvane {

// The novel in the program folder as the sync changes it: the chapter database and the companion
// database with its identities, recycle bin and versions. Used while no window has them open, or on the writing window's thread right after it wrote the
// chapter on screen (it reloads what it shows afterwards).
class LocalNovel
{
public:
    // `count` counts a version's characters as the writing window's count label does.
    LocalNovel(QString chapterDatabase, QString companionDatabase, WallClock clock = systemNow,
               CharacterCounter count = countCharacters);

    // Opens the companion database and gives every live record its identity (as a start of the program
    // does), or, while the writing window keeps the identities itself, takes them as they are.
    Result<> open(bool settleIdentities = true);
    QList<SyncChapter> chapters() const { return m_chapters; }

    // Makes the chapter list the merged one: deleted chapters go to the recycle bin, the other side's
    // texts of chapters both sides changed become versions ("另一台电脑"), then data.edb is rewritten
    // in one transaction and the identities follow their chapters to their records.
    Result<> apply(const ChapterMerge &merge);
    // Brings over the other side's versions and day figures (see novel_tables::absorbHistory).
    Result<int> absorbHistory(const QString &otherCompanion);
    // Chapter states, volumes and cards (see mergeShapeAndCards()); true when anything changed here.
    Result<bool> absorbShape(const QString &otherCompanion, const QString &baseCompanion, bool otherIsNewer);

    void close() { m_machine.close(); }

private:
    Result<> reload();
    Result<> rewriteRecords(const QList<SyncChapter> &target, QList<qint64> *recnos);
    Result<> moveIdentities(const QList<SyncChapter> &target, const QList<qint64> &recnos);

    QString m_chapterDatabase;
    QString m_companionDatabase;
    TimeMachine m_machine;
    CharacterCounter m_count;
    QList<SyncChapter> m_chapters;
    QList<qint64> m_recnos; // of m_chapters, in the same order
};

} // namespace aurvane
