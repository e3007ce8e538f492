#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace aurvane {

// One chapter as it travels: its identity on every computer, its name and its text as stored in
// data.edb (GB18030 bytes, CR LF).
struct SyncChapter {
    QString uid;
    QString name;
    QByteArray text;
    bool operator==(const SyncChapter &other) const = default;
};

// What a three-way merge of the chapter lists decided.
struct ChapterMerge {
    QList<SyncChapter> chapters;  // the list as it is to be, in its order
    QList<SyncChapter> conflicts; // changed on both sides: this side's text stays, these (the other's) become versions
    QList<SyncChapter> removed;   // this side's chapters the other side deleted: to the recycle bin
    int fromOther = 0;            // chapters that take the other side's text, added ones included
    bool changesHere = false;     // whether this side's list differs from the result
};

// Merges `here` and `other` against `base`, the last list both sides shared (null: they never shared
// one, so every chapter counts as added on its side). A chapter changed on one side takes that side; one
// deleted on one side goes, unless the other side changed it (nothing is lost); one changed on both
// keeps this side's text. The order follows the side that moved chapters; when both did, the side that
// changed last (`otherIsNewer`).
ChapterMerge mergeChapters(const QList<SyncChapter> *base, const QList<SyncChapter> &here,
                           const QList<SyncChapter> &other, bool otherIsNewer);

} // namespace aurvane
