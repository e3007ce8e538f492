#include "shell/exit_backup_step.h"

#include "platform/gui/message_box.h"
#include "storage/exit_backup.h"

namespace aurvane {

void runExitBackupStep(QWidget *parent)
{
    const Result<QString> backup = runExitBackup();
    if (backup)
        showMessage(parent, backup.value(), MessageStyle::Plain);
    else
        showMessage(parent, backup.message(), MessageStyle::Exclamation, QStringLiteral("备份未完成"));
}

} // namespace aurvane
