#pragma once

#include <QString>
#include <QStringList>

namespace aurvane::paths {

// Every data file and folder of the program, built from the program directory at the moment of use.

QString chapterDatabase();          // 小说数据/data.edb
QString chapterFolder();            // 小说文件
QString chapterFile(const QString &name); // 小说文件/<name>.txt
QString chapterDirectory();         // 目录/章节目录.zj
QString songList();                 // 目录/歌曲目录.gq
QString autoSaveFile();             // 自动保存/自动保存文件【勿删】.txt
QString autoSaveBackupFolder();     // 自动保存备份
QString chapterBackupFolder();      // 小说文件备份
QString companionDatabase();        // 小说数据/写作记录.db
QString databaseBackupFolder();     // 小说数据备份

// The five folders the first activation of the main window creates, in their order.
QStringList createdFolderNames();
// Creates them under the program directory; existing folders are left alone.
void createFolderSet();

} // namespace aurvane::paths
