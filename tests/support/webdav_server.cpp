/*
 * Runs rclone as a child process and puts a fault-injecting HTTP proxy in front of it. serve()
 * gathers a client's bytes until the request is whole; handle() then tries injected faults, the
 * PUT hook and the If-Match check in that order, and sends what is left through forward(). The
 * proxy depends on the event loop of the test's thread, and forward() blocks that thread while it
 * waits for the server. Each counted request adds one entry to m_answered, 0 standing for a cut
 * connection.
 */
#include "webdav_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

namespace aurvane::test {

namespace {

// The system picks the port, and the probe releases it on return. Another process may take it
// before rclone does, so the constructor makes up to three attempts.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray statusAnswer(int status)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Injected\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

WebDavServer::WebDavServer()
{
    // m_port stays 0 until a connection has succeeded, so it serves both as the retry condition
    // and as the running flag.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        const quint16 port = freePort();
        m_process.setProgram(QStringLiteral("rclone"));
        // A cache time of 0s lets files changed directly in the folder show up at once; /dev/null
        // keeps the user's own rclone configuration out.
        m_process.setArguments({QStringLiteral("serve"), QStringLiteral("webdav"), m_dir.path(),
                                QStringLiteral("--addr"), QStringLiteral("127.0.0.1:%1").arg(port),
                                QStringLiteral("--user"), user(), QStringLiteral("--pass"), password(),
                                QStringLiteral("--etag-hash"), QStringLiteral("MD5"), QStringLiteral("--dir-cache-time"), QStringLiteral("0s"),
                                QStringLiteral("--config"), QStringLiteral("/dev/null")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted())
            return;
        // Ready once it accepts connections.
        QElapsedTimer waited;
        waited.start();
        // Stops early when rclone exits, for instance because the port was taken.
        while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(200)) {
                m_port = port;
                break;
            }
            QThread::msleep(50);
        }
        // The same QProcess can start again only after the old process has ended.
        if (m_port == 0) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

WebDavServer::~WebDavServer()
{
    // The server has to end before m_dir deletes the folder it serves.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

QString WebDavServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

FaultyProxy::FaultyProxy(quint16 upstreamPort)
    : m_upstream(upstreamPort)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several pending connections.
        while (QTcpSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

QString FaultyProxy::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

void FaultyProxy::beforeNextPut(const QString &pathPart, std::function<void()> action)
{
    m_hookPath = pathPart;
    m_hook = std::move(action);
}

void FaultyProxy::serve(QTcpSocket *client)
{
    // Keeps a partial request between readyRead signals, one buffer per connection.
    auto buffer = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
        buffer->append(client->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end + 4);
        const qint64 length = headerOf(head, "Content-Length").toLongLong();
        // Without a Content-Length the length is 0, so the request counts as whole once its head
        // is here.
        if (buffer->size() - head.size() < length) {
            // A cut: as soon as half the body is here, the connection goes.
            const QByteArray method = head.left(head.indexOf(' '));
            for (qsizetype i = 0; i < m_faults.size(); ++i) {
                Fault &fault = m_faults[i];
                const QByteArray target = head.mid(head.indexOf(' ') + 1).split(' ').value(0);
                // With a Content-Length of 1000, the cut comes once 500 body bytes have arrived. A
                // request that arrives whole in one go skips this branch and is cut in handle().
                if (fault.status == 0 && (fault.method.isEmpty() || fault.method == method)
                    && QString::fromUtf8(QByteArray::fromPercentEncoding(target)).contains(fault.pathPart)
                    && buffer->size() - head.size() >= length / 2) {
                    ++m_requests;
                    m_answered.append(0);
                    if (--fault.times <= 0)
                        m_faults.removeAt(i);
                    buffer->clear();
                    client->abort();
                    return;
                }
            }
            return;
        }
        const QByteArray body = buffer->mid(head.size(), length);
        buffer->clear();
        handle(client, head, body);
    });
}

void FaultyProxy::handle(QTcpSocket *client, const QByteArray &head, const QByteArray &body)
{
    ++m_requests;
    const QByteArray method = head.left(head.indexOf(' '));
    const QByteArray target = head.mid(head.indexOf(' ') + 1).split(' ').value(0);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(target));
    // The first matching fault in order of injection is used, one per request. With times = 2 it
    // hits two requests and is removed at the second.
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if ((!fault.method.isEmpty() && fault.method != method) || !path.contains(fault.pathPart))
            continue;
        // Copied because removeAt() below invalidates the reference.
        const int status = fault.status;
        if (--fault.times <= 0)
            m_faults.removeAt(i);
        m_answered.append(status);
        if (status == 0) {
            client->abort();
            return;
        }
        client->write(statusAnswer(status));
        client->disconnectFromHost();
        return;
    }
    if (method == "PUT" && m_hook && path.contains(m_hookPath)) {
        // Taken out before the call, so a PUT arriving during the action cannot run it again. The
        // action comes before the If-Match check, which therefore sees any change it makes to the
        // file.
        const std::function<void()> hook = std::move(m_hook);
        m_hook = nullptr;
        hook();
    }
    if (method == "PUT" && m_honourIfMatch) {
        const QByteArray ifMatch = headerOf(head, "If-Match");
        const QByteArray ifNoneMatch = headerOf(head, "If-None-Match");
        if (!ifMatch.isEmpty() || ifNoneMatch == "*") {
            // Asks the server for the file's current ETag with the client's own credentials.
            QByteArray probe = "HEAD " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
            probe += "Authorization: " + headerOf(head, "Authorization") + "\r\n\r\n";
            const QByteArray answer = forward(probe);
            const bool exists = answer.startsWith("HTTP/1.1 200");
            const QByteArray etag = headerOf(answer.left(answer.indexOf("\r\n\r\n")), "ETag");
            // If-Match needs an existing file with exactly this ETag; If-None-Match: * alone needs
            // the file to be absent. When both are sent, If-Match decides.
            const bool holds = ifMatch.isEmpty() ? !exists : exists && etag == ifMatch;
            if (!holds) {
                m_answered.append(412);
                client->write(statusAnswer(412));
                client->disconnectFromHost();
                return;
            }
        }
    }
    // Passed on with the connection closed after the answer.
    QByteArray request;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // The client's Connection header gives way to our own, and the blank line is dropped so
        // that ours still lands inside the head.
        if (trimmed.isEmpty() || trimmed.toLower().startsWith("connection:"))
            continue;
        request += trimmed + "\r\n";
    }
    request += "Connection: close\r\n\r\n" + body;
    const QByteArray answer = forward(request);
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.[01] (\\d+)"));
    // "HTTP/1.1 201 Created" is recorded as 201; an empty answer is recorded as 0.
    m_answered.append(statusLine.match(QString::fromLatin1(answer.left(20))).captured(1).toInt());
    client->write(answer);
    client->disconnectFromHost();
}

QByteArray FaultyProxy::forward(const QByteArray &request) const
{
    QTcpSocket upstream;
    upstream.connectToHost(QHostAddress::LocalHost, m_upstream);
    // An unreachable server looks to the client like a gateway error.
    if (!upstream.waitForConnected(5000))
        return statusAnswer(502);
    upstream.write(request);
    upstream.waitForBytesWritten(30000);
    QByteArray answer;
    // Reads until the server closes, which is why requests must carry Connection: close; 30 s of
    // silence also ends it.
    while (upstream.state() == QAbstractSocket::ConnectedState && upstream.waitForReadyRead(30000))
        answer += upstream.readAll();
    // Picks up bytes that arrived together with the close.
    answer += upstream.readAll();
    return answer;
}

} // namespace aurvane::test
