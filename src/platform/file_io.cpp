#include "platform/file_io.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // Not file.remove(): after a failed flush it would keep the file.
        file.close();
        QFile::remove(temporary);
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

Result<SwapWrite> writeFileBySwap(const QString &path, QByteArrayView data, qsizetype spareMatches)
{
    const auto replaced = [&path, data]() -> Result<SwapWrite> {
        const Result<> result = writeFileAtomicallyDeferred(path, data.toByteArray());
        if (!result)
            return Result<SwapWrite>::failure(result.message());
        return SwapWrite::Replaced;
    };
#if defined(Q_OS_LINUX)
    const QFileInfo target(path);
    if (!target.exists())
        return replaced(); // nothing to trade places with yet
    const QString spare = target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".aurvane-spare");
    const QByteArray sparePath = QFile::encodeName(spare);
    const int fd = ::open(sparePath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return replaced();
    const off_t before = ::lseek(fd, 0, SEEK_END); // the spare holds the version before last
    // A spare shorter than what the caller expects it to hold was changed behind our back: write all.
    const qsizetype from = spareMatches <= before ? std::clamp<qsizetype>(spareMatches, 0, data.size()) : 0;
    qsizetype written = from;
    while (written < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + written, size_t(data.size() - written), off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // Cut off the end of a longer version; a file that only grew needs no truncation (it costs).
    const bool complete = written == data.size() && (before <= off_t(data.size()) || ::ftruncate(fd, off_t(data.size())) == 0);
    const int error = errno; // the message is made only on failure: formatting it costs at every save
    ::close(fd);
    if (!complete)
        return Result<SwapWrite>::failure(writeFailure(path, qt_error_string(error)).message()); // the target is untouched
    if (::renameat2(AT_FDCWD, sparePath.constData(), AT_FDCWD, QFile::encodeName(path).constData(), RENAME_EXCHANGE) != 0)
        return replaced();
    return SwapWrite::Traded;
#else
    Q_UNUSED(spareMatches);
    return replaced();
#endif
}

void SwapWriter::noteChangedFrom(qsizetype offset)
{
    m_targetMatches = std::min(m_targetMatches, offset);
    m_spareMatches = std::min(m_spareMatches, offset);
}

Result<> SwapWriter::write(const QString &path, QByteArrayView data)
{
    const Result<SwapWrite> result = writeFileBySwap(path, data, m_spareMatches);
    if (!result)
        return Result<>::failure(result.message());
    // The old file is the spare now (or, after a fresh file took its place, the spare is unknown).
    m_spareMatches = result.value() == SwapWrite::Traded ? m_targetMatches : 0;
    m_targetMatches = kAllBytes;
    return {};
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

bool syncFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
#else
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && file.flush();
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
