#pragma once

#include "storage/sync/sync_transport.h"

#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace aurvane {

// The sync protocol over WebDAV (坚果云, Nextcloud, a NAS): GET, PUT with If-Match, HEAD, PROPFIND,
// DELETE, MKCOL under one folder, with basic authentication. Certificates are checked as Qt checks
// them (no error is ever ignored). Busy answers (429, 503), a first 401 and a dropped connection are
// tried again after 1, 2, 4 … 60 seconds; the calls block in a local event loop, so the transport
// lives on the thread that syncs.
class WebDavTransport : public SyncTransport
{
public:
    // `folderUrl`: the sync folder's address, ending in '/'. `firstDelayMs` is the first wait of the
    // back-off (tests shorten it).
    WebDavTransport(QUrl folderUrl, QString user, QString password, int firstDelayMs = 1000);
    ~WebDavTransport() override;

    TransportResult<RemoteFile> get(const QString &path) override;
    TransportResult<QString> put(const QString &path, const QByteArray &data,
                                 const std::optional<QString> &ifMatch = std::nullopt) override;
    TransportResult<qint64> sizeOf(const QString &path) override;
    TransportResult<FolderListing> list(const QString &folder) override;
    TransportResult<> remove(const QString &path) override;
    TransportResult<> makeFolder(const QString &folder) override;

    // How many waits the back-off allows before a request is given up.
    static constexpr int kAttempts = 7;

private:
    struct Answer {
        int status = 0; // 0: no answer (the connection failed)
        QByteArray body;
        QString etag;
        QDateTime serverTime;
        qint64 length = -1;
        QString networkError;
    };
    Answer send(const QByteArray &verb, const QString &path, const QByteArray &body,
                const QList<std::pair<QByteArray, QByteArray>> &headers);
    Answer sendOnce(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                    const QList<std::pair<QByteArray, QByteArray>> &headers);
    QUrl urlOf(const QString &path) const;
    TransportError errorOf(const Answer &answer, const QString &path) const;

    QUrl m_folder;
    QByteArray m_authorization;
    int m_firstDelayMs;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// The folder address of a WebDAV base address and a folder path ("/Aurvane/书名/").
QUrl syncFolderUrl(const QUrl &base, const QString &folder);

// The network module's entry point (libaurvane_net.so): a WebDAV transport for `folder` under `base`.
using CreateWebDavTransport = SyncTransport *(*)(const QUrl &base, const QString &folder, const QString &user,
                                                 const QString &password, int firstDelayMs);
inline constexpr char kCreateWebDavTransport[] = "aurvaneCreateWebDavTransport";

} // namespace aurvane
