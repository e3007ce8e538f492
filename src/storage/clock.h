#pragma once

#include <QDateTime>

#include <functional>

namespace aurvane {

// Where the time machine asks for "now": the system clock, or a test's hand-set one.
using Clock = std::function<QDateTime()>;

inline QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

} // namespace aurvane
