#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace aurvane {
namespace {
Result<> writeFailure(const QString &path, const QString &reason)
{
    return Result<>::failure(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason));
}
} // namespace

Result<> writeFileAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, file.errorString());
    // The data must be on disk before commit(): Qt's commit() ignores a failed final flush and would
    // rename a short or empty temporary file over the target (a full disk does that to small files).
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return writeFailure(path, reason);
    }
    if (!file.commit())
        return writeFailure(path, file.errorString());
    return {};
}

Result<> writeFileAtomicallyDeferred(const QString &path, const QByteArray &data)
{
#ifdef Q_OS_UNIX
    // A fixed name beside the target: one left by a crash is simply replaced.
    const QString temporary = path + QStringLiteral(".aurvane-part");
    QFile::remove(temporary);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return writeFailure(path, file.errorString());
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        return writeFailure(path, reason);
    }
    file.close();
    // rename() replaces the target in one step, as the atomic writer does.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(temporary);
        return writeFailure(path, reason);
    }
    return {};
#else
    return writeFileAtomically(path, data);
#endif
}

bool syncFolder(const QString &folder)
{
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#elif defined(Q_OS_UNIX)
    Q_UNUSED(folder);
    ::sync();
    return true;
#else
    Q_UNUSED(folder);
    return true; // the deferred writes were flushed one by one
#endif
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace aurvane
