#pragma once

#include <QStringView>

namespace aurvane {

// What a text adds to the daily figures: the live count's characters, split so that punctuation can be
// left out (authors differ on whether a "，" is a written character).
struct DayCount {
    qint64 characters = 0;  // the live count
    qint64 punctuation = 0; // the part of it that is punctuation

    qint64 value(bool countPunctuation) const { return countPunctuation ? characters : characters - punctuation; }
    DayCount &operator+=(const DayCount &other)
    {
        characters += other.characters;
        punctuation += other.punctuation;
        return *this;
    }
    DayCount &operator-=(const DayCount &other)
    {
        characters -= other.characters;
        punctuation -= other.punctuation;
        return *this;
    }
    bool operator==(const DayCount &) const = default;
};

// Punctuation as the detailed statistics sees it (ASCII punctuation and symbols, and their full-width
// forms) plus every other Unicode punctuation mark: "。、“”《》……——".
bool isPunctuation(char16_t unit);

// The punctuation among the characters the live count counts.
qint64 punctuationCount(QStringView text);

// Both parts in one call; `withPunctuationSplit` false leaves the punctuation at 0 and costs only the
// live count.
DayCount dayCount(QStringView text, bool withPunctuationSplit = true);

} // namespace aurvane
