/*
 * Treats a plain directory as the sync target and answers the transport's requests with file
 * operations. Paths are resolved against the root folder, and each request counts itself in
 * m_requests before it touches the disk, so failed ones count too. A caller reads a file together
 * with a tag computed from its bytes, then hands that tag back on writing to make the write depend
 * on nobody having changed the file. Nothing is cached between calls: tags are recomputed from
 * what is on disk.
 */
#include "storage/sync/local_folder_transport.h"

#include "platform/file_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aurvane {

namespace {
TransportError unreachable(const QString &message)
{
    return {TransportError::Unreachable, message};
}
} // namespace

// Keeps the first 32 hex digits of the SHA-256, that is 128 of its 256 bits. Equal bytes give
// equal tags whatever the file's date.
QString contentTag(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(32));
}

LocalFolderTransport::LocalFolderTransport(QString root)
    : m_root(std::move(root))
{
}

QString LocalFolderTransport::full(const QString &path) const
{
    return QDir(m_root).filePath(path);
}

TransportResult<RemoteFile> LocalFolderTransport::get(const QString &path)
{
    ++m_requests;
    QFile file(full(path));
    if (!file.exists())
        return TransportResult<RemoteFile>::failure({TransportError::NotFound, QStringLiteral("没有找到 %1").arg(path)});
    if (!file.open(QIODevice::ReadOnly))
        return TransportResult<RemoteFile>::failure(unreachable(QStringLiteral("无法读取同步文件夹里的 %1").arg(path)));
    RemoteFile remote;
    remote.data = file.readAll();
    remote.etag = contentTag(remote.data);
    // A folder has no server, so this computer's own clock stands in for it, in UTC.
    remote.serverTime = QDateTime::currentDateTimeUtc();
    return remote;
}

TransportResult<QString> LocalFolderTransport::put(const QString &path, const QByteArray &data,
                                                   const std::optional<QString> &ifMatch)
{
    ++m_requests;
    const QString target = full(path);
    if (ifMatch) {
        const bool exists = QFileInfo::exists(target);
        // Three cases: without ifMatch the file is overwritten unconditionally; with an empty tag
        // it must not exist yet; with a tag it must exist and its present bytes must hash to that
        // tag.
        const bool matches = ifMatch->isEmpty() ? !exists : exists && contentTag(readWholeFile(target)) == *ifMatch;
        if (!matches)
            return TransportResult<QString>::failure({TransportError::PreconditionFailed, QStringLiteral("另一台电脑刚刚同步过")});
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (const Result<> written = writeFileAtomically(target, data); !written)
        return TransportResult<QString>::failure(unreachable(written.message()));
    return contentTag(data);
}

TransportResult<qint64> LocalFolderTransport::sizeOf(const QString &path)
{
    ++m_requests;
    const QFileInfo info(full(path));
    if (!info.exists())
        return TransportResult<qint64>::failure({TransportError::NotFound, QStringLiteral("没有找到 %1").arg(path)});
    return info.size();
}

TransportResult<FolderListing> LocalFolderTransport::list(const QString &folder)
{
    ++m_requests;
    FolderListing listing;
    listing.serverTime = QDateTime::currentDateTimeUtc();
    // A folder that doesn't exist yields no entries, so it gives an empty listing and no error.
    for (const QFileInfo &file : QDir(full(folder)).entryInfoList(QDir::Files, QDir::Name))
        listing.files.append({file.fileName(), file.lastModified().toUTC()});
    return listing;
}

TransportResult<> LocalFolderTransport::remove(const QString &path)
{
    ++m_requests;
    // A file that is already gone counts as removed, so repeating the call succeeds.
    if (QFile::exists(full(path)) && !QFile::remove(full(path)))
        return TransportResult<>::failure(unreachable(QStringLiteral("无法删除同步文件夹里的 %1").arg(path)));
    return {};
}

TransportResult<> LocalFolderTransport::makeFolder(const QString &folder)
{
    ++m_requests;
    if (!QDir().mkpath(full(folder)))
        return TransportResult<>::failure(unreachable(QStringLiteral("无法建立同步文件夹 %1").arg(full(folder))));
    return {};
}

} // namespace aurvane
