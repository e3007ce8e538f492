#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace aurvane {

// Why a request to the sync target failed; the engine decides by the kind, the author reads the text.
struct TransportError {
    enum Kind {
        NotFound,           // the file is not there
        PreconditionFailed, // another device changed the file since its ETag was read
        Unauthorized,       // the user or the password is wrong
        Unreachable,        // network, server or disk trouble that outlasted the retries
    };
    Kind kind = Unreachable;
    QString message; // Chinese, for the author
};

template <typename T = void>
using TransportResult = Result<T, TransportError>;

struct RemoteFile {
    QByteArray data;
    QString etag;
    QDateTime serverTime; // the server's clock from the response (UTC); invalid when it gave none
};

// What a folder holds, by the server's clock.
struct FolderListing {
    struct File {
        QString name;
        QDateTime modified; // UTC
    };
    QList<File> files;
    QDateTime serverTime; // when the server answered (UTC)
};

// A place the novel's snapshots are kept: a WebDAV folder or a plain folder (a cloud drive's or a USB
// stick's). Paths are relative to the sync folder, written with '/'. Calls block; the engine runs them
// off the window's thread.
class SyncTransport
{
public:
    virtual ~SyncTransport() = default;

    virtual TransportResult<RemoteFile> get(const QString &path) = 0;
    // Writes the whole file. `ifMatch`: only over the version with this ETag; an empty text: only
    // when the file does not exist yet; nothing: unconditionally. Gives the new ETag when known.
    virtual TransportResult<QString> put(const QString &path, const QByteArray &data,
                                         const std::optional<QString> &ifMatch = std::nullopt) = 0;
    // The size of a file, to check an upload arrived whole.
    virtual TransportResult<qint64> sizeOf(const QString &path) = 0;
    // The files in a folder, with their times (none when the folder is missing); "" is the sync folder.
    virtual TransportResult<FolderListing> list(const QString &folder) = 0;
    virtual TransportResult<> remove(const QString &path) = 0;
    // Creates the sync folder and the folder given, where missing.
    virtual TransportResult<> makeFolder(const QString &folder) = 0;

    // Requests sent so far (retries included): a sync with nothing new should cost only a few.
    int requestCount() const { return m_requests; }

protected:
    int m_requests = 0;
};

} // namespace aurvane
