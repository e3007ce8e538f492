/*
 * Merges chapter lists in memory, matching chapters by uid. mergeChapters indexes the three lists,
 * decides which chapters survive and with whose content, then has orderOf lay them out after one
 * side's order and compares the result with `here`. The indexes hold pointers into the callers'
 * lists, which must therefore stay alive and unchanged until the merge returns.
 */
#include "storage/sync/chapter_merge.h"

#include <QHash>
#include <QSet>

namespace aurvane {

namespace {

using Index = QHash<QString, const SyncChapter *>;

Index indexOf(const QList<SyncChapter> &chapters)
{
    Index index;
    index.reserve(chapters.size());
    // If a uid repeats, the later chapter takes the index entry.
    for (const SyncChapter &chapter : chapters)
        index.insert(chapter.uid, &chapter);
    return index;
}

bool sameContent(const SyncChapter *a, const SyncChapter *b)
{
    return a->name == b->name && a->text == b->text;
}

// Whether the chapters `side` shares with `base` stand in another order than in `base`.
bool reordered(const QList<SyncChapter> &base, const Index &sideIndex, const QList<SyncChapter> &side,
               const Index &baseIndex)
{
    // Both lists keep just the shared uids, so additions and deletions don't count as moves: base
    // A B C against side A X C compares A C with A C, while side C A differs.
    QList<QString> fromBase;
    for (const SyncChapter &chapter : base) {
        if (sideIndex.contains(chapter.uid))
            fromBase.append(chapter.uid);
    }
    QList<QString> fromSide;
    for (const SyncChapter &chapter : side) {
        if (baseIndex.contains(chapter.uid))
            fromSide.append(chapter.uid);
    }
    return fromBase != fromSide;
}

// The chosen chapters in `leading`'s order; the others each after the chapter they follow in `trailing`.
QList<QString> orderOf(const QList<SyncChapter> &leading, const QList<SyncChapter> &trailing,
                       const QSet<QString> &kept)
{
    QList<QString> order;
    // Each placed uid's present position in `order`.
    QHash<QString, qsizetype> placed;
    for (const SyncChapter &chapter : leading) {
        if (kept.contains(chapter.uid) && !placed.contains(chapter.uid)) {
            placed.insert(chapter.uid, order.size());
            order.append(chapter.uid);
        }
    }
    QString previous;
    for (const SyncChapter &chapter : trailing) {
        if (!kept.contains(chapter.uid)) {
            continue;
        }
        if (!placed.contains(chapter.uid)) {
            // Example: leading A B, trailing A X Y B, all kept. X goes to 0 + 1, Y to 1 + 1,
            // giving A X Y B. With no kept chapter before it, a chapter goes to the front.
            const qsizetype at = previous.isEmpty() ? 0 : placed.value(previous) + 1;
            order.insert(at, chapter.uid);
            // The insertion pushed these one place back; without the shift, later lookups of
            // `previous` would point too early.
            for (auto it = placed.begin(); it != placed.end(); ++it) {
                if (it.value() >= at)
                    ++it.value();
            }
            placed.insert(chapter.uid, at);
        }
        // Chapters that aren't kept never get here, so `previous` always has a position.
        previous = chapter.uid;
    }
    return order;
}

} // namespace

ChapterMerge mergeChapters(const QList<SyncChapter> *base, const QList<SyncChapter> &here,
                           const QList<SyncChapter> &other, bool otherIsNewer)
{
    // Static, so that `shared` and the pointers in its index refer to a list that outlives them.
    static const QList<SyncChapter> none;
    const QList<SyncChapter> &shared = base ? *base : none;
    const Index baseIndex = indexOf(shared);
    const Index hereIndex = indexOf(here);
    const Index otherIndex = indexOf(other);

    ChapterMerge merge;
    QHash<QString, SyncChapter> chosen;
    auto take = [&](const SyncChapter *chapter) { chosen.insert(chapter->uid, *chapter); };

    for (const SyncChapter &mine : here) {
        // A uid missing from an index gives null, which the tests below read as "not in that
        // list".
        const SyncChapter *was = baseIndex.value(mine.uid);
        const SyncChapter *theirs = otherIndex.value(mine.uid);
        if (!theirs) {
            // Gone over there: deleted there unless it is new here, or changed here since (kept: nothing lost).
            if (!was || !sameContent(&mine, was))
                take(&mine);
            else
                merge.removed.append(mine);
            continue;
        }
        // With base text T, here U and other T keeps U; here T and other U takes U; here U and
        // other V keeps U and records V as a conflict. Without a base, differing contents
        // conflict.
        if (sameContent(&mine, theirs) || (was && sameContent(theirs, was))) {
            take(&mine);
        } else if (was && sameContent(&mine, was)) {
            take(theirs);
            ++merge.fromOther;
        } else {
            take(&mine);
            merge.conflicts.append(*theirs);
        }
    }
    for (const SyncChapter &theirs : other) {
        if (hereIndex.contains(theirs.uid))
            continue;
        // Missing here: new over there, or deleted here; a deleted one the other side changed since comes back.
        const SyncChapter *was = baseIndex.value(theirs.uid);
        if (!was || !sameContent(&theirs, was)) {
            take(&theirs);
            ++merge.fromOther;
        }
    }

    QSet<QString> kept;
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        kept.insert(it.key());
    // Without a base no move can be told, so this side's order leads.
    const bool hereMoved = base && reordered(shared, hereIndex, here, baseIndex);
    const bool otherMoved = base && reordered(shared, otherIndex, other, baseIndex);
    // When neither side moved anything, this side also leads, and the other's additions are
    // slotted in after their predecessors.
    const bool otherLeads = otherMoved && (!hereMoved || otherIsNewer);
    const QList<QString> order = otherLeads ? orderOf(other, here, kept) : orderOf(here, other, kept);

    merge.chapters.reserve(order.size());
    for (const QString &uid : order)
        merge.chapters.append(chosen.value(uid));
    // List equality covers order as well as uid, name and text, so a mere reordering counts as a
    // change.
    merge.changesHere = merge.chapters != here;
    return merge;
}

} // namespace aurvane
