/*
 * Runs the backup first, then shows one box for either outcome, with the sync line, when there is
 * one, as a paragraph of its own beneath.
 */
#include "shell/exit_backup_step.h"

#include "platform/gui/message_box.h"
#include "storage/exit_backup.h"

namespace aurvane {

void runExitBackupStep(QWidget *parent, const QString &syncLine)
{
    const Result<QString> backup = runExitBackup();
    const QString tail = syncLine.isEmpty() ? QString() : QStringLiteral("\n\n") + syncLine;
    if (backup)
        showMessage(parent, backup.value() + tail, MessageStyle::Plain);
    else
        showMessage(parent, backup.message() + tail, MessageStyle::Exclamation, QStringLiteral("备份未完成"));
}

} // namespace aurvane
