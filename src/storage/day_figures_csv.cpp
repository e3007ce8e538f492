/*
 * Builds the whole CSV in memory and hands it to writeFileAtomically() in one piece; a row is an
 * ISO date and five integers, so no field needs quoting, and an empty list gives just the header.
 */
#include "storage/day_figures_csv.h"

namespace aurvane {

QByteArray dayFiguresCsv(const QList<DayFigures> &days)
{
    QByteArray csv("\xEF\xBB\xBF");
    csv += QStringLiteral("日期,净增字数,打字字数,粘贴字数,有效秒数,目标\r\n").toUtf8();
    for (const DayFigures &d : days) {
        csv += d.day.toString(Qt::ISODate).toLatin1();
        for (const qint64 number : {d.netChars, d.typedChars, d.pastedChars, d.activeSeconds, d.goal})
            csv += ',' + QByteArray::number(number);
        csv += "\r\n";
    }
    return csv;
}

Result<> exportDayFiguresCsv(const QString &path, const QList<DayFigures> &days)
{
    return writeFileAtomically(path, dayFiguresCsv(days));
}

} // namespace aurvane
