#pragma once

#include "platform/result.h"

#include <QList>
#include <QString>

namespace aurvane {

// A chapter as a backed-up data.edb holds it.
struct BackedUpChapter {
    QString name;
    QString text; // widget form (LF line breaks)
};

// The live chapters of a backup copy of data.edb, in list order, read without changing the file (it may
// sit on a read-only medium). A failure names the file.
Result<QList<BackedUpChapter>> readBackupChapters(const QString &path);

} // namespace aurvane
