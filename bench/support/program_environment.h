#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace aurvane::bench {

// The environment a benchmarked program starts with: this one's, on the given Qt platform, with the
// browser sandbox off (benchmarks run as root), a fixed locale and a private runtime folder.
QProcessEnvironment programEnvironment(const QString &platform);

} // namespace aurvane::bench
