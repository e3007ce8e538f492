#include "shell/exit_backup_step.h"

#include "platform/gui/message_box.h"
#include "storage/exit_backup.h"

namespace aurvane {

void runExitBackupStep(QWidget *parent)
{
    const ExitBackupResult result = runExitBackup();
    if (result.ok)
        showMessage(parent, result.message, MessageStyle::Plain);
    else
        showMessage(parent, result.message, MessageStyle::Exclamation, QStringLiteral("备份未完成"));
}

} // namespace aurvane
