#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

namespace aurvane::test {

// A real WebDAV server for one test: `rclone serve webdav` on localhost over a temporary folder, with
// basic authentication (user "author", password "secret") and content ETags.
class WebDavServer
{
public:
    WebDavServer();
    ~WebDavServer();
    bool isRunning() const { return m_port != 0; }
    QString url() const; // http://127.0.0.1:PORT/
    quint16 port() const { return m_port; }
    QString root() const { return m_dir.path(); } // the served folder on disk
    static QString user() { return QStringLiteral("author"); }
    static QString password() { return QStringLiteral("secret"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A small HTTP proxy in front of the server, in the test's own thread, that misbehaves on request:
// answers with a status of its choosing, cuts a connection halfway through an upload, or (unlike
// rclone) honours If-Match. Every request it passes on closes its connection, which keeps the
// forwarding simple.
class FaultyProxy : public QObject
{
public:
    explicit FaultyProxy(quint16 upstreamPort);
    QString url() const;

    struct Fault {
        QByteArray method; // empty: any
        QString pathPart;  // the request path contains it; empty: any
        int status = 0;    // answered instead of forwarding; 0: cut the connection halfway through the body
        int times = 1;     // how many matching requests it hits
    };
    void inject(const Fault &fault) { m_faults.append(fault); }
    void clearFaults() { m_faults.clear(); }
    // 412 for a PUT whose If-Match (or If-None-Match: *) does not hold against the server's file.
    void setHonourIfMatch(bool honour) { m_honourIfMatch = honour; }
    // Runs before a PUT of this path is passed on, once: another computer slipping in.
    void beforeNextPut(const QString &pathPart, std::function<void()> action);
    int requests() const { return m_requests; }
    QList<int> answeredStatuses() const { return m_answered; }

private:
    void serve(QTcpSocket *client);
    void handle(QTcpSocket *client, const QByteArray &head, const QByteArray &body);
    QByteArray forward(const QByteArray &request) const;

    QTcpServer m_server;
    quint16 m_upstream;
    QList<Fault> m_faults;
    bool m_honourIfMatch = false;
    QString m_hookPath;
    std::function<void()> m_hook;
    int m_requests = 0;
    QList<int> m_answered;
};

} // namespace aurvane::test
