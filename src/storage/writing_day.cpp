#include "storage/writing_day.h"

#include <QDateTime>
#include <QTime>

namespace aurvane {

QDate writingDayOf(qint64 msecsSinceEpoch, int dayStartHour)
{
    // By the wall clock, so a change of time zone or summer time moves the boundary with the clock.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    return local.time() < QTime(dayStartHour, 0) ? local.date().addDays(-1) : local.date();
}

qint64 writingDayStart(QDate day, int dayStartHour)
{
    return QDateTime(day, QTime(dayStartHour, 0)).toMSecsSinceEpoch();
}

QDate weekStart(QDate day)
{
    return day.addDays(1 - day.dayOfWeek());
}

} // namespace aurvane
