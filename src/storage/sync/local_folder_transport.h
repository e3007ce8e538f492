#pragma once

#include "storage/sync/sync_transport.h"

namespace aurvane {

// The sync protocol over a plain folder (a cloud drive's folder, a USB stick): files are written under
// a temporary name and renamed, so a cloud client never copies half a file; the ETag is the content's
// hash.
class LocalFolderTransport : public SyncTransport
{
public:
    explicit LocalFolderTransport(QString root);

    TransportResult<RemoteFile> get(const QString &path) override;
    TransportResult<QString> put(const QString &path, const QByteArray &data,
                                 const std::optional<QString> &ifMatch = std::nullopt) override;
    TransportResult<qint64> sizeOf(const QString &path) override;
    TransportResult<FolderListing> list(const QString &folder) override;
    TransportResult<> remove(const QString &path) override;
    TransportResult<> makeFolder(const QString &folder) override;

private:
    QString full(const QString &path) const;

    QString m_root;
};

// The ETag the folder target gives a content.
QString contentTag(const QByteArray &data);

} // namespace aurvane
