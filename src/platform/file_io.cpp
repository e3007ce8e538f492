#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace aurvane {

WriteResult writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    const auto failure = [&path](const QString &reason) {
        return WriteResult{false, QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason)};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    // The data must be on disk before commit(): Qt's commit() ignores a failed final flush and would
    // rename a short or empty temporary file over the target (a full disk does that to small files).
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return WriteResult{true, {}};
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace aurvane
