#include "writer/model/live_count.h"

namespace aurvane {
namespace {
bool isSpace(char16_t unit)
{
    return unit == u' ' || unit == 0x00A0;
}

bool isLineBreak(char16_t unit)
{
    return unit == u'\n' || unit == 0x2028 || unit == 0x2029;
}

// The exact rule, for a text that holds a CR.
qsizetype liveCountWithCarriageReturns(QStringView text)
{
    qsizetype count = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (isSpace(unit) || isLineBreak(unit))
            continue;
        if (unit == u'\r') {
            // Spaces go before line breaks, so "CR space LF" is still one line break.
            qsizetype next = i + 1;
            while (next < size && isSpace(text[next].unicode()))
                ++next;
            if (next < size && text[next] == u'\n')
                continue;
        }
        // A character outside the BMP is two units here and four bytes (two counted pairs) on disk.
        ++count;
    }
    return count;
}
} // namespace

qsizetype liveCount(QStringView text)
{
    // Branch-free passes over 4096-unit chunks the compiler vectorizes: every unit counts except spaces
    // and line breaks. Only a CR needs to look ahead, and the box rarely holds one.
    constexpr qsizetype kChunk = 4096;
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    qsizetype skipped = 0;
    unsigned carriageReturns = 0;
    for (qsizetype start = 0; start < size; start += kChunk) {
        const qsizetype end = qMin(size, start + kChunk);
        unsigned chunkSkipped = 0;
        for (qsizetype i = start; i < end; ++i) {
            const unsigned unit = units[i];
            // (unit | 1) == 0x2029 takes U+2028 and U+2029 together.
            chunkSkipped += (unit == 0x20u) + (unit == 0xA0u) + (unit == 0x0Au) + ((unit | 1u) == 0x2029u);
            carriageReturns += unit == 0x0Du;
        }
        skipped += chunkSkipped;
    }
    return carriageReturns ? liveCountWithCarriageReturns(text) : size - skipped;
}

} // namespace aurvane
