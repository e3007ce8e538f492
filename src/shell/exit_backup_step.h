#pragma once

class QWidget;

namespace aurvane {

// The first action of the main window's exit step: back up the author's files and say how it went.
void runExitBackupStep(QWidget *parent);

} // namespace aurvane
