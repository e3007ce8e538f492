#pragma once

#include "storage/character_counter.h"

#include <QList>
#include <QString>

namespace aurvane {

// A comparison of two chapter texts, character by character (Chinese has no words to split on).
struct DiffPiece {
    enum Kind { Same, Added, Removed };
    Kind kind;
    QString text;
    bool operator==(const DiffPiece &other) const = default;
};

// The pieces that turn `before` into `after`, in text order; a removed piece comes before the piece
// added in its place. Long texts that differ throughout are compared paragraph by paragraph instead,
// so a comparison never takes more than a moment.
QList<DiffPiece> diffTexts(QStringView before, QStringView after);

// Characters added and removed by the same comparison ("+312 / −40"), each piece counted by `count`, so
// that the figures count what the chapter count counts (spaces and line breaks not at all).
struct DiffCounts {
    qsizetype added = 0;
    qsizetype removed = 0;
};
DiffCounts diffCounts(QStringView before, QStringView after, const CharacterCounter &count = countCharacters);

} // namespace aurvane
