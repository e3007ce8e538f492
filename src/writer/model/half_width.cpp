/*
 * Maps a text to half width one UTF-16 unit at a time, writing exactly one unit out for each unit
 * read.
 */
#include "writer/model/half_width.h"

namespace aurvane {

QString toHalfWidth(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // The two ranges run in parallel: U+FF21 less 0xFEE0 is U+0041, 'A'.
        if (unit >= 0xFF01 && unit <= 0xFF5E)
            *out++ = QChar(char16_t(unit - 0xFEE0));
        else if (unit == 0x3000)
            *out++ = QChar(u' ');
        else
            *out++ = ch;
    }
    return result;
}

} // namespace aurvane
