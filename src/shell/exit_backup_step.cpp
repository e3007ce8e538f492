#include "shell/exit_backup_step.h"

namespace aurvane {

void runExitBackupStep(QWidget *)
{
    // Filled in with the backup of the auto-save file and the chapter files.
}

} // namespace aurvane
