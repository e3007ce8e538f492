/*
 * Reads whole files and copies them by way of memory, so a target is written only after its source
 * was read completely. The two copies share readSource() and differ in how they write: one file at
 * once, or one of a batch with unchanged targets skipped.
 */
#include "storage/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aurvane {
namespace {
bool isMissing(const QFileInfo &info)
{
    // exists() follows links, so a link to nowhere does not count as missing. It goes on to the
    // isFile() check and fails there instead of reading as empty.
    return !info.exists() && !info.isSymLink();
}

Result<QByteArray> readFailure(const QString &path, const QString &reason)
{
    return Result<QByteArray>::failure(
        QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
}

// The source's bytes; a missing source is a failure here.
Result<QByteArray> readSource(const QString &source)
{
    // Checked first because readFileChecked() gives no bytes for a missing file, and the copy
    // would then replace the target with an empty one.
    if (isMissing(QFileInfo(source)))
        return Result<QByteArray>::failure(
            QStringLiteral("文件“%1”不存在。").arg(QDir::toNativeSeparators(source)));
    return readFileChecked(source);
}
} // namespace

Result<QByteArray> readFileChecked(const QString &path)
{
    const QFileInfo info(path);
    if (isMissing(info))
        return QByteArray();
    QFile file(path);
    if (!info.isFile())
        return readFailure(path, QStringLiteral("这不是一个文件。"));
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll() may return part of the file when a read fails; only error() tells.
    if (file.error() != QFileDevice::NoError)
        return readFailure(path, file.errorString());
    return bytes;
}

Result<> copyFileAtomically(const QString &source, const QString &target)
{
    const Result<QByteArray> bytes = readSource(source);
    if (!bytes)
        return Result<>::failure(bytes.message());
    return writeFileAtomically(target, bytes.value());
}

Result<bool> copyFileInBatch(const QString &source, const QString &target)
{
    const Result<QByteArray> bytes = readSource(source);
    if (!bytes)
        return Result<bool>::failure(bytes.message());
    const QFileInfo copy(target);
    // The size is compared first, so a target of another length is not read at all.
    if (copy.isFile() && copy.size() == bytes.value().size() && readWholeFile(target) == bytes.value())
        return false;
    const Result<> written = writeFileAtomicallyDeferred(target, bytes.value());
    if (!written)
        return Result<bool>::failure(written.message());
    return true;
}

} // namespace aurvane
