/*
 * Merges another computer's novel into the databases of the program folder in one run. Both
 * chapter lists are read first and compared against the shared base, which gives a merge plan
 * without writing any chapter. Then come the backup, the chapters, the history and finally the
 * shape. A failing step returns its message and the later ones don't run.
 */
#include "storage/sync/local_merge.h"

#include "storage/data_paths.h"
#include "storage/database_backup.h"
#include "storage/sync/local_novel.h"
#include "storage/sync/novel_tables.h"

#include <QFileInfo>

namespace aurvane {

Result<LocalMergeOutcome> mergeIntoProgramFolder(const IncomingNovel &incoming, WallClock clock, CharacterCounter count)
{
    using Outcome = Result<LocalMergeOutcome>;
    const Result<QList<SyncChapter>> theirs =
        novel_tables::readChapters(incoming.chapterDatabase, incoming.companionDatabase);
    if (!theirs)
        return Outcome::failure(theirs.message());
    const QString chapterDatabase = paths::chapterDatabase();
    LocalNovel local(chapterDatabase, paths::companionDatabase(), clock, std::move(count));
    if (const Result<> opened = local.open(incoming.settleIdentities); !opened)
        return Outcome::failure(opened.message());

    LocalMergeOutcome outcome;
    outcome.before = local.chapters();
    std::optional<QList<SyncChapter>> base = incoming.base;
    if (!base && incoming.neverSynced) {
        // A program folder that never synced and holds no text yet (the starter chapter): its empty
        // chapters count as shared, so the other side's novel simply takes their place.
        bool blank = true;
        // One character of text or a name of more than whitespace makes the folder count as used.
        // An empty list passes as blank too, and the base is then an empty list, which is not the
        // same as no base.
        for (const SyncChapter &chapter : outcome.before)
            blank = blank && chapter.text.isEmpty() && chapter.name.trimmed().isEmpty();
        if (blank)
            base = outcome.before;
    }
    // Taken before apply(), which may rewrite the chapter database and so move its file time
    // forward.
    const bool otherIsNewer = incoming.otherTime > QFileInfo(chapterDatabase).lastModified().toUTC();
    outcome.merge = mergeChapters(base ? &*base : nullptr, outcome.before, theirs.value(), otherIsNewer);

    // Before anything here changes: today's kind of backup of both databases.
    if (incoming.backUpFirst) {
        if (const Result<> backup = backUpDatabases(clock()); !backup)
            return Outcome::failure(QStringLiteral("同步前的备份失败，没有改动任何章节：%1").arg(backup.message()));
    }
    // Chapters go first so that their identities are in place when versions, states and volumes
    // that refer to them arrive.
    if (const Result<> applied = local.apply(outcome.merge); !applied)
        return Outcome::failure(applied.message());
    const Result<int> absorbed = local.absorbHistory(incoming.companionDatabase);
    if (!absorbed)
        return Outcome::failure(absorbed.message());
    outcome.versionsFromOther = absorbed.value();
    const Result<bool> shaped = local.absorbShape(incoming.companionDatabase, incoming.baseCompanionDatabase, otherIsNewer);
    if (!shaped)
        return Outcome::failure(shaped.message());
    outcome.shapeChanged = shaped.value();
    return outcome;
}

} // namespace aurvane
