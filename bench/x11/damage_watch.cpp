/*
 * Times how soon a window is redrawn after a key, using X damage events on a private connection.
 * watch() sets up the damage object; once it has made the connection, further calls return false.
 * The report fires once per arming, so waitQuiet() and keyToScreenMs() re-arm before they wait.
 * Calling waitQuiet() first keeps earlier drawing out of the measured time.
 */
#include "damage_watch.h"

#include "timing.h"
#include "x_client.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>

namespace aurvane::bench {

DamageWatch::~DamageWatch()
{
    if (!m_connection)
        return;
    if (m_damage)
        xcb_damage_destroy(m_connection, m_damage);
    xcb_disconnect(m_connection);
}

bool DamageWatch::watch(const QString &display, uint32_t window)
{
    if (m_connection || window == 0)
        return false;
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even on failure; the destructor releases it.
    if (xcb_connection_has_error(m_connection))
        return false;
    // This reply belongs to XCB's cache and must not be freed, unlike the version reply below.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!extension || !extension->present)
        return false;
    // The server assigns the event codes of extensions, so the code is worked out per connection.
    m_notifyEvent = uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY);
    // The extension answers only a client that has said which version it speaks.
    xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    if (!version)
        return false;
    std::free(version);
    m_damage = xcb_generate_id(m_connection);
    // NON_EMPTY: one event when the window's damaged region stops being empty, then none until re-armed.
    const xcb_void_cookie_t created = xcb_damage_create_checked(m_connection, m_damage, window,
                                                                XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    if (xcb_generic_error_t *error = xcb_request_check(m_connection, created)) {
        std::free(error);
        m_damage = 0;
        return false;
    }
    return true;
}

void DamageWatch::rearm()
{
    // Subtracting without a region empties the whole damage; the flush sends the request now, as
    // nothing here waits for a reply.
    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
    xcb_flush(m_connection);
}

bool DamageWatch::nextDamage(int timeoutMs)
{
    const auto start = Clock::now();
    for (;;) {
        // XCB may already have read events off the socket, so its queue is emptied before poll()
        // sleeps on it.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const bool damage = (event->response_type & 0x7f) == m_notifyEvent;
            std::free(event);
            if (damage)
                return true;
        }
        const int left = timeoutMs - int(elapsedNs(start) / 1e6);
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return false;
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, left);
    }
}

bool DamageWatch::waitQuiet(int quietMs, int timeoutMs)
{
    if (!m_damage)
        return false;
    const auto start = Clock::now();
    rearm();
    while (elapsedNs(start) < timeoutMs * 1e6) {
        // Each drawing restarts the quiet span: with quietMs 50, a drawing at 30 ms means success
        // no earlier than 80.
        if (!nextDamage(quietMs))
            return true;
        rearm();
    }
    return false;
}

std::optional<double> DamageWatch::keyToScreenMs(XClient &keys, uint32_t keysym, int timeoutMs)
{
    if (!m_damage)
        return std::nullopt;
    rearm();
    nextDamage(0); // an event from before the subtraction is not the key's
    const auto sent = Clock::now();
    if (!keys.typeKey(keysym) || !nextDamage(timeoutMs))
        return std::nullopt;
    return elapsedNs(sent) / 1e6;
}

} // namespace aurvane::bench
