#include "platform/write_failure_reason.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace aurvane {

QString writeFailureReason(const QString &path, qint64 bytes)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("文件夹“%1”不存在").arg(folder.fileName());
    const QStorageInfo disk(folder.absoluteFilePath());
    if (disk.isReadOnly())
        return QStringLiteral("磁盘是只读的");
    // A write needs room for the new copy beside the old one (and the file system's own blocks).
    constexpr qint64 kSlack = 64 * 1024;
    if (disk.isValid() && disk.bytesAvailable() < bytes + kSlack)
        return QStringLiteral("磁盘空间不足");
    if (!folder.isWritable() || (file.exists() && !file.isWritable()))
        return QStringLiteral("没有写入权限");
    return QStringLiteral("写入出错");
}

} // namespace aurvane
