#pragma once

#include <QString>

namespace aurvane {

// A short Chinese reason why writing `bytes` bytes to `path` failed, for a notice the author reads at
// a glance, found by looking at the disk: a missing folder, a read-only disk, a full disk, no right to
// write. Anything else is "写入出错"; the caller keeps the system's full text for the details.
QString writeFailureReason(const QString &path, qint64 bytes);

} // namespace aurvane
