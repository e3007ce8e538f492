/*
 * Turns ISO text into clock values for tests; text without a zone is read as local time.
 */
#include "clock_text.h"

#include <QDateTime>
#include <QString>

namespace aurvane::test {

qint64 at(const char *localDateTime)
{
    return QDateTime::fromString(QString::fromLatin1(localDateTime), Qt::ISODate).toMSecsSinceEpoch();
}

QDate date(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace aurvane::test
