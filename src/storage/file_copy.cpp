#include "storage/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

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

namespace {
// The source's bytes, or the failure to report: unreadable or missing.
std::optional<WriteResult> readSource(const QString &source, QByteArray *bytes)
{
    ReadResult read = readFileChecked(source);
    if (!read.ok)
        return WriteResult{false, read.error};
    if (!read.exists)
        return WriteResult{false, QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(source))};
    *bytes = std::move(read.bytes);
    return std::nullopt;
}
} // namespace

WriteResult copyFileAtomically(const QString &source, const QString &target)
{
    QByteArray bytes;
    if (std::optional<WriteResult> failure = readSource(source, &bytes))
        return *failure;
    return writeFileAtomically(target, bytes);
}

WriteResult copyFileInBatch(const QString &source, const QString &target, bool *written)
{
    *written = false;
    QByteArray bytes;
    if (std::optional<WriteResult> failure = readSource(source, &bytes))
        return *failure;
    const QFileInfo copy(target);
    if (copy.isFile() && copy.size() == bytes.size() && readWholeFile(target) == bytes)
        return WriteResult{true, {}};
    const WriteResult result = writeFileAtomicallyDeferred(target, bytes);
    *written = result.ok;
    return result;
}

} // namespace aurvane
