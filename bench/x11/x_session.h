#pragma once

#include <QProcess>
#include <QString>

namespace aurvane::bench {

// A virtual screen with a window manager, as an author's desktop has one: Xvfb and openbox on a free
// display number, both ended with this object.
class XSession
{
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    // False, with the reason, when the server or the window manager did not come up.
    bool start(QString *error);
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

} // namespace aurvane::bench
