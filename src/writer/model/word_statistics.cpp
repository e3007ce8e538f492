/*
 * Sorts the UTF-16 units of a text into four counters in one pass and words the report from them.
 */
#include "writer/model/word_statistics.h"

namespace aurvane {

WordStatistics scanWordStatistics(QStringView text)
{
    WordStatistics result;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // Tested first, so the later branches see ASCII only; full-width punctuation such as
        // U+FF0C therefore lands here. Letters and digits leave before the last test, so
        // punctuation is what remains of 0x21 to 0x7E.
        if (unit >= 0x80)
            ++result.chinese;
        else if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'))
            ++result.english;
        else if (unit >= u'0' && unit <= u'9')
            ++result.digits;
        else if (unit >= 0x21 && unit <= 0x7E)
            ++result.punctuation;
    }
    return result;
}

QString wordStatisticsMessage(const WordStatistics &statistics)
{
    return u"共有中文:" + QString::number(statistics.chinese) + u"个,共有英文:" + QString::number(statistics.english)
           + u"个,总有标点符号:" + QString::number(statistics.punctuation) + u"个,总有数字:"
           + QString::number(statistics.digits) + u"个,本章字数:" + QString::number(statistics.wordCount())
           + u"个。";
}

QString wordStatisticsTitle()
{
    return QStringLiteral("字数统计详细统计");
}

} // namespace aurvane
