#include "writer/model/day_count.h"

#include "writer/model/live_count.h"

#include <QChar>

#include <bitset>

namespace aurvane {

bool isPunctuation(char16_t unit)
{
    // Full-width ASCII forms (U+FF01..U+FF5E) are judged as the ASCII character they stand for.
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        unit = char16_t(unit - 0xFF01 + 0x21);
    if (unit < 0x80)
        return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) || (unit >= 0x5B && unit <= 0x60)
               || (unit >= 0x7B && unit <= 0x7E);
    // Surrogates are no punctuation: a character outside the BMP is never one here.
    return QChar::isPunct(char32_t(unit));
}

qint64 punctuationCount(QStringView text)
{
    // A loaded chapter is counted whole: one bit per code unit, worked out once, instead of Unicode's
    // tables for every character.
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> bits;
        for (char32_t unit = 0; unit < 0x10000; ++unit)
            bits[unit] = isPunctuation(char16_t(unit));
        return bits;
    }();
    // Spaces and line breaks are never punctuation, so no live-count rule needs repeating here.
    qint64 count = 0;
    for (const QChar ch : text)
        count += table[ch.unicode()];
    return count;
}

DayCount dayCount(QStringView text, bool withPunctuationSplit)
{
    return {liveCount(text), withPunctuationSplit ? punctuationCount(text) : 0};
}

} // namespace aurvane
