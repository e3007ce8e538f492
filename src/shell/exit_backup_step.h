#pragma once

#include <QString>

class QWidget;

namespace aurvane {

// The first thing the program does when the main window closes: back up the auto-save file and the
// chapter files, then tell the author how it went (a modal box); `syncLine`, 云同步's outcome, joins
// the message.
void runExitBackupStep(QWidget *parent, const QString &syncLine = {});

} // namespace aurvane
