/*
 * Announces through small files in the sync folder which computers are writing. refresh()
 * overwrites this computer's own file, release() deletes it, and othersWriting() lists the folder
 * and reads the files of the rest. The file holds no time: its age comes from the transport's
 * listing, so repeated refresh() calls are what keep it current.
 */
#include "storage/sync/sync_lease.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace aurvane {

namespace {
const QString kPrefix = QStringLiteral("lease-");
const QString kSuffix = QStringLiteral(".json");
} // namespace

QString otherComputerWritingText(const QString &deviceName)
{
    return QStringLiteral("另一台电脑（%1）正在写这部小说").arg(deviceName);
}

// The transport is held as a plain pointer and not deleted here, so it must outlive the lease.
SyncLease::SyncLease(SyncTransport *transport, QString deviceId, QString deviceName)
    : m_transport(transport)
    , m_deviceId(std::move(deviceId))
    , m_deviceName(std::move(deviceName))
{
}

QString SyncLease::fileName() const
{
    return kPrefix + m_deviceId + kSuffix;
}

TransportResult<> SyncLease::refresh()
{
    const QJsonObject lease{{QStringLiteral("device"), m_deviceName}, {QStringLiteral("deviceId"), m_deviceId}};
    const TransportResult<QString> written = m_transport->put(fileName(), QJsonDocument(lease).toJson(QJsonDocument::Compact));
    if (!written)
        return TransportResult<>::failure(written.error());
    return {};
}

TransportResult<> SyncLease::release()
{
    return m_transport->remove(fileName());
}

TransportResult<QStringList> SyncLease::othersWriting()
{
    const TransportResult<FolderListing> listing = m_transport->list(QString());
    if (!listing)
        return TransportResult<QStringList>::failure(listing.error());
    QStringList names;
    // Both ends of the age come from the listing, so this computer's clock plays no part: a file
    // modified 179 seconds before `now` counts, one of 180 does not.
    const QDateTime now = listing.value().serverTime;
    for (const FolderListing::File &file : listing.value().files) {
        if (!file.name.startsWith(kPrefix) || !file.name.endsWith(kSuffix) || file.name == fileName())
            continue;
        // Without the server's dates there is no telling a live lease from a stale one: none is shown.
        if (!now.isValid() || !file.modified.isValid() || file.modified.secsTo(now) >= kValidSeconds)
            continue;
        const TransportResult<RemoteFile> lease = m_transport->get(file.name);
        // The file may have been deleted since the listing; one that can't be read is left out
        // rather than failing the whole call.
        if (!lease)
            continue;
        const QString device = QJsonDocument::fromJson(lease.value().data).object().value(QStringLiteral("device")).toString();
        names.append(device.isEmpty() ? QStringLiteral("未命名") : device);
    }
    return names;
}

} // namespace aurvane
