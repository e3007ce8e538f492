#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace aurvane::bench {

class XClient;

// Watches one window's pixels through the X DAMAGE extension, on a connection of its own: how long
// after a key sent through XTest the window is first drawn into, which is when the author sees it.
class DamageWatch
{
public:
    DamageWatch() = default;
    ~DamageWatch();
    DamageWatch(const DamageWatch &) = delete;
    DamageWatch &operator=(const DamageWatch &) = delete;

    bool watch(const QString &display, uint32_t window);

    // Waits until the window has not been drawn into for `quietMs` (false when that did not happen
    // within `timeoutMs`), so that the drawing of something earlier is not taken for the key's.
    bool waitQuiet(int quietMs, int timeoutMs);
    // Sends the key through `keys` and gives the milliseconds from just before it was sent to the
    // first drawing into the window that followed; nothing when none came within `timeoutMs`.
    std::optional<double> keyToScreenMs(XClient &keys, uint32_t keysym, int timeoutMs);

private:
    // Re-arms the report: the next drawing after this sends one event.
    void rearm();
    // Whether a drawing was reported within `timeoutMs` (0: only what has arrived already).
    bool nextDamage(int timeoutMs);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_damage = 0;
    uint8_t m_notifyEvent = 0;
};

} // namespace aurvane::bench
