#pragma once

class QWidget;

namespace aurvane {

// The first thing the program does when the main window closes: back up the auto-save file and the
// chapter files, then tell the author how it went (a modal box).
void runExitBackupStep(QWidget *parent);

} // namespace aurvane
