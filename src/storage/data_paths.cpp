/*
 * Builds each path from programPath() when asked, without checking that the file or folder exists.
 * createFolderSet() makes the folders named by createdFolderNames(); 小说数据 and 小说数据备份 are not among
 * them, and backUpDatabases() makes the latter itself.
 */
#include "storage/data_paths.h"

#include "platform/program_dir.h"

#include <QDir>

namespace aurvane::paths {

QString chapterDatabase() { return programPath(QStringLiteral("小说数据/data.edb")); }
QString chapterFolder() { return programPath(QStringLiteral("小说文件")); }
QString chapterFile(const QString &name) { return chapterFolder() + u'/' + name + QStringLiteral(".txt"); }
QString chapterDirectory() { return programPath(QStringLiteral("目录/章节目录.zj")); }
QString songList() { return programPath(QStringLiteral("目录/歌曲目录.gq")); }
QString autoSaveFile() { return programPath(QStringLiteral("自动保存/自动保存文件【勿删】.txt")); }
QString autoSaveBackupFolder() { return programPath(QStringLiteral("自动保存备份")); }
QString chapterBackupFolder() { return programPath(QStringLiteral("小说文件备份")); }
QString companionDatabase() { return programPath(QStringLiteral("小说数据/写作记录.db")); }
QString databaseBackupFolder() { return programPath(QStringLiteral("小说数据备份")); }

QStringList createdFolderNames()
{
    return {QStringLiteral("小说文件"), QStringLiteral("自动保存"), QStringLiteral("自动保存备份"),
            QStringLiteral("小说文件备份"), QStringLiteral("目录")};
}

void createFolderSet()
{
    // mkdir() makes a single level and returns false for a folder that is already there, so its
    // result is not looked at.
    QDir base(programDir());
    for (const QString &name : createdFolderNames())
        base.mkdir(name);
}

} // namespace aurvane::paths
