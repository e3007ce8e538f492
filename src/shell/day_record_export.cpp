/*
 * Asks where to save, hands the days to the CSV writer and reports either outcome in a message
 * box; a cancelled dialog ends it silently, with nothing written.
 */
#include "shell/day_record_export.h"

#include "platform/gui/message_box.h"
#include "platform/program_dir.h"
#include "storage/day_figures_csv.h"

#include <QDir>
#include <QFileDialog>

namespace aurvane {

void exportDayRecord(QWidget *parent, const QList<DayFigures> &days)
{
    // The suggestion lies in the program's folder; the author can pick another.
    QFileDialog dialog(parent, QStringLiteral("导出记录"), QDir(programDir()).filePath(QStringLiteral("日更记录.csv")),
                       QStringLiteral("CSV 表格 (*.csv)"));
    dialog.setObjectName(QStringLiteral("导出记录"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: “记录” is saved as “记录.csv”.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    const Result<> result = exportDayFiguresCsv(path, days);
    if (result)
        showMessage(parent, QStringLiteral("已导出 %1 天的记录：\n%2").arg(days.size()).arg(QDir::toNativeSeparators(path)),
                    MessageStyle::Plain, QStringLiteral("导出记录"));
    else
        showMessage(parent, result.message(), MessageStyle::Exclamation, QStringLiteral("导出记录"));
}

} // namespace aurvane
