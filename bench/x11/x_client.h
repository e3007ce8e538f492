#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct xcb_connection_t;

namespace aurvane::bench {

// What a benchmark asks of the X server: is a window up, and type a key through XTest, as a
// keyboard would.
class XClient
{
public:
    XClient() = default;
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool connect(const QString &display);
    // A window manager has announced itself on the root window.
    bool hasWindowManager() const;
    // A top-level window of process `pid` titled `title` is managed and viewable (pid 0: any process).
    bool isWindowMapped(const QString &title, qint64 pid) const { return mappedWindow(title, pid) != 0; }
    // That window's id, 0 when there is none.
    uint32_t mappedWindow(const QString &title, qint64 pid) const;

    // Presses and releases the key of an X keysym (a letter: its ASCII code); returns once the server
    // has processed both.
    bool typeKey(uint32_t keysym);
    // The same with a modifier key held (Control_L: 0xffe3).
    bool typeKeyWith(uint32_t modifierKeysym, uint32_t keysym);

private:
    uint32_t atom(const char *name) const;
    std::vector<uint32_t> windowProperty32(uint32_t window, uint32_t property, uint32_t type) const;
    uint8_t keycodeOf(uint32_t keysym);
    bool sendKeys(const std::vector<std::pair<uint8_t, uint8_t>> &events);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_root = 0;
    std::map<uint32_t, uint8_t> m_keycodes;
};

} // namespace aurvane::bench
