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
} // namespace

qsizetype liveCount(QStringView text)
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

} // namespace aurvane
