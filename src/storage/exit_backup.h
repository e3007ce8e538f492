#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QString>

namespace aurvane {

// The backup made when the program closes: a dated copy of the auto-save file, a copy of every
// chapter file in the chapter backup folder, and online copies of data.edb and 写作记录.db. The value is the success text for the author; a failure
// lists what could not be copied.

// `now` names the dated copy ("2026-12-13 09-30-05【备份】.txt"); an existing copy of the same second
// is kept and the new one gets " (2)", " (3)", ... before 【备份】.
Result<QString> runExitBackup(const QDateTime &now = QDateTime::currentDateTime());

// The file name of the dated copy for a moment and a running number (1 = no suffix).
QString datedBackupName(const QDateTime &moment, int number = 1);

} // namespace aurvane
