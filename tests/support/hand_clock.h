#pragma once

#include "storage/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace aurvane::test {

// A wall clock the test moves by hand.
struct HandClock {
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    WallClock clock()
    {
        return [this] { return now; };
    }
};

} // namespace aurvane::test
