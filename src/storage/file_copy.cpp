#include "storage/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aurvane {

ReadResult readFileChecked(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        result.ok = true;
        return result;
    }
    result.exists = true;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = info.isFile() ? file.errorString() : QStringLiteral("这不是一个文件。");
        result.error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

WriteResult copyFileAtomically(const QString &source, const QString &target)
{
    const ReadResult read = readFileChecked(source);
    if (!read.ok)
        return WriteResult{false, read.error};
    if (!read.exists)
        return WriteResult{false, QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(source))};
    return writeFileAtomically(target, read.bytes);
}

} // namespace aurvane
