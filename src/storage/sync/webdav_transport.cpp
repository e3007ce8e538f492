/*
 * Carries out the sync file operations as HTTP requests and turns the status codes into results.
 * The file operations go through send(), which resolves the path, repeats passing failures with
 * growing waits and calls sendOnce(); makeFolder() calls sendOnce() itself. sendOnce() waits for
 * the reply in an event loop and copies what matters into an Answer, where status 0 means no HTTP
 * answer. Each operation then decides which codes are success and hands the rest to errorOf().
 */
#include "storage/sync/webdav_transport.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>

namespace aurvane {

namespace {

// Caps the doubled waits. From 1000 ms the six waits are 1, 2, 4, 8, 16 and 32 s, 63 s in all;
// from 2000 ms the sixth would be 64 s and is cut to 60.
constexpr int kLongestDelayMs = 60'000;

// Gives an invalid time when the header is absent or in another form, which callers have to check.
QDateTime httpDate(const QByteArray &value)
{
    // RFC 7231's IMF-fixdate: "Mon, 14 Dec 2026 01:02:03 GMT".
    QDateTime moment = QLocale::c().toDateTime(QString::fromLatin1(value).trimmed(),
                                               QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // The parse takes the digits as local time; this relabels them as UTC without shifting, so
    // 01:02:03 stays 01:02:03.
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

// 0 is a failed connection. 401 is listed too, but send() stops it after the second try.
bool worthRetrying(int status)
{
    return status == 0 || status == 429 || status == 503 || status == 502 || status == 504 || status == 401;
}

} // namespace

QUrl syncFolderUrl(const QUrl &base, const QString &folder)
{
    // One slash is put between the parts and one at the end, as urlOf() appends names directly:
    // /dav with /Aurvane/Novel becomes /dav/Aurvane/Novel/.
    QUrl url = base;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    QString tail = folder;
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    if (!tail.isEmpty() && !tail.endsWith(u'/'))
        tail += u'/';
    url.setPath(path + tail);
    return url;
}

WebDavTransport::WebDavTransport(QUrl folderUrl, QString user, QString password, int firstDelayMs)
    : m_folder(std::move(folderUrl))
    , m_authorization("Basic " + (user + u':' + password).toUtf8().toBase64())
    , m_firstDelayMs(firstDelayMs)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    // A redirect from https down to http is not followed, as it would carry the Authorization
    // header unencrypted.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// Has to be defined here: unique_ptr needs the complete QNetworkAccessManager to delete it, and
// the header only declares it.
WebDavTransport::~WebDavTransport() = default;

QUrl WebDavTransport::urlOf(const QString &path) const
{
    QUrl url = m_folder;
    url.setPath(m_folder.path() + path);
    return url;
}

WebDavTransport::Answer WebDavTransport::sendOnce(const QByteArray &verb, const QUrl &url, const QByteArray &body,
                                                  const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    ++m_requests;
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    // A transfer that stalls for 60 s is aborted, which emits finished() and so ends the wait
    // below.
    request.setTransferTimeout(60'000);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // A custom "HEAD" would wait for the body its Content-Length announces.
    QNetworkReply *reply = verb == "HEAD" ? m_network->head(request) : m_network->sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished won't signal again, and exec() would never return.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.etag = QString::fromLatin1(reply->rawHeader("ETag"));
    answer.serverTime = httpDate(reply->rawHeader("Date"));
    if (reply->hasRawHeader("Content-Length"))
        answer.length = reply->rawHeader("Content-Length").toLongLong();
    // HTTP errors such as 404 also set error(); only without a status is the text needed, for
    // errorOf().
    if (reply->error() != QNetworkReply::NoError && answer.status == 0)
        answer.networkError = reply->errorString();
    reply->deleteLater();
    return answer;
}

WebDavTransport::Answer WebDavTransport::send(const QByteArray &verb, const QString &path, const QByteArray &body,
                                              const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    const QUrl url = urlOf(path);
    int delay = m_firstDelayMs;
    Answer answer;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        answer = sendOnce(verb, url, body, headers);
        if (!worthRetrying(answer.status))
            return answer;
        // A wrong password stays wrong: one more try covers a service's passing hiccup, no more.
        if (answer.status == 401 && attempt >= 1)
            return answer;
        // No wait follows the last attempt: its answer is returned as it is.
        if (attempt + 1 < kAttempts) {
            QThread::msleep(static_cast<unsigned long>(delay));
            delay = std::min(delay * 2, kLongestDelayMs);
        }
    }
    return answer;
}

TransportError WebDavTransport::errorOf(const Answer &answer, const QString &path) const
{
    switch (answer.status) {
    case 0:
        return {TransportError::Unreachable, QStringLiteral("无法连接同步服务器：%1").arg(answer.networkError)};
    case 401:
    case 403:
        return {TransportError::Unauthorized, QStringLiteral("同步服务器拒绝了用户名或密码（请检查应用密码）")};
    case 404:
    // WebDAV answers 409 when a parent folder is missing, so it counts as not found.
    case 409:
        return {TransportError::NotFound, QStringLiteral("同步服务器上没有 %1").arg(path)};
    case 412:
        return {TransportError::PreconditionFailed, QStringLiteral("另一台电脑刚刚同步过")};
    case 507:
        return {TransportError::Unreachable, QStringLiteral("同步服务器的空间已满")};
    case 429:
    case 503:
        return {TransportError::Unreachable, QStringLiteral("同步服务器太忙（%1），稍后再试").arg(answer.status)};
    default:
        return {TransportError::Unreachable, QStringLiteral("同步服务器答复 %1（%2）").arg(answer.status).arg(path)};
    }
}

TransportResult<RemoteFile> WebDavTransport::get(const QString &path)
{
    const Answer answer = send("GET", path, {}, {});
    if (answer.status != 200)
        return TransportResult<RemoteFile>::failure(errorOf(answer, path));
    return RemoteFile{answer.body, answer.etag, answer.serverTime};
}

TransportResult<QString> WebDavTransport::put(const QString &path, const QByteArray &data,
                                              const std::optional<QString> &ifMatch)
{
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/octet-stream"}};
    // An empty ETag means the file must not exist yet, so an ETag that came back empty must not be
    // passed on as a version to match.
    if (ifMatch && ifMatch->isEmpty())
        headers.append(std::pair<QByteArray, QByteArray>("If-None-Match", "*"));
    else if (ifMatch)
        headers.append(std::pair<QByteArray, QByteArray>("If-Match", ifMatch->toLatin1()));
    const Answer answer = send("PUT", path, data, headers);
    if (answer.status != 200 && answer.status != 201 && answer.status != 204)
        return TransportResult<QString>::failure(errorOf(answer, path));
    return answer.etag;
}

TransportResult<qint64> WebDavTransport::sizeOf(const QString &path)
{
    const Answer answer = send("HEAD", path, {}, {});
    if (answer.status != 200)
        return TransportResult<qint64>::failure(errorOf(answer, path));
    // -1 when the server gave no Content-Length.
    return answer.length;
}

TransportResult<FolderListing> WebDavTransport::list(const QString &folder)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    const Answer answer = send("PROPFIND", path,
                               "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/>"
                               "<d:getlastmodified/></d:prop></d:propfind>",
                               {{"Depth", "1"}, {"Content-Type", "application/xml"}});
    FolderListing listing;
    listing.serverTime = answer.serverTime;
    if (answer.status == 404)
        return listing;
    if (answer.status != 207)
        return TransportResult<FolderListing>::failure(errorOf(answer, path));
    // One <response> per entry: its href, and its time; folders end in '/'.
    QXmlStreamReader xml(answer.body);
    FolderListing::File file;
    bool isFolder = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        // name() leaves out the namespace prefix, so d:response and D:response both match.
        if (xml.isStartElement() && xml.name() == QLatin1String("response")) {
            // Reset per entry, so that one without a date does not inherit the former one's.
            file = {};
            isFolder = false;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("href")) {
            // An href may be a full URL or only a path; path() reduces both to the path, whose
            // last part is the name.
            const QString hrefPath = QUrl(QUrl::fromPercentEncoding(xml.readElementText().toUtf8())).path();
            isFolder = hrefPath.endsWith(u'/');
            file.name = hrefPath.section(u'/', -1);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("collection")) {
            isFolder = true;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("getlastmodified")) {
            file.modified = httpDate(xml.readElementText().toLatin1());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("response") && !isFolder && !file.name.isEmpty()) {
            // Added only at the end tag, as the type and the time may come in either order within
            // the entry.
            listing.files.append(file);
        }
    }
    return listing;
}

TransportResult<> WebDavTransport::remove(const QString &path)
{
    const Answer answer = send("DELETE", path, {}, {});
    // 404 counts as done, so removing a file twice succeeds.
    if (answer.status != 200 && answer.status != 204 && answer.status != 404)
        return TransportResult<>::failure(errorOf(answer, path));
    return {};
}

TransportResult<> WebDavTransport::makeFolder(const QString &folder)
{
    // Every folder from the server's root down: MKCOL makes one level at a time.
    const QStringList parts = QString(m_folder.path() + folder).split(u'/', Qt::SkipEmptyParts);
    QString walked = QStringLiteral("/");
    for (const QString &part : parts) {
        walked += part + u'/';
        QUrl url = m_folder;
        url.setPath(walked);
        // `walked` starts at the server's root, so it can't go through send(), which would put the
        // sync folder in front. For /dav/Aurvane/ and snapshots the requests are /dav/,
        // /dav/Aurvane/ and /dav/Aurvane/snapshots/.
        const Answer answer = sendOnce("MKCOL", url, {}, {});
        // 405: it exists already.
        if (answer.status != 201 && answer.status != 405 && answer.status != 200)
            return TransportResult<>::failure(errorOf(answer, walked));
    }
    return {};
}

} // namespace aurvane
