/*
 * Speaks to an X server over XCB to find client windows and to inject key events through XTest. A
 * successful connect() has to come first, because it sets the connection and the root window that
 * the queries start from. Each query blocks for its reply, and a missing reply is reported as
 * nothing found rather than as an error. Typing turns a keysym into a keycode, queues the press
 * and release events, then waits for one reply so that the caller knows the server has handled
 * them.
 */
#include "x_client.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace aurvane::bench {
namespace {
// Owns a reply that XCB allocated with malloc, hence free() and not delete. Copying is deleted
// because two owners would free the same block twice. The pointer may be null, so test it before
// using ->.
template<typename T>
struct Reply {
    T *value;
    explicit Reply(T *reply)
        : value(reply)
    {
    }
    ~Reply() { std::free(value); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};
} // namespace

XClient::~XClient()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XClient::connect(const QString &display)
{
    // Calling again replaces the old connection, which lets a caller poll until a starting server
    // answers.
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns an object even when it fails, and that object still has to be released.
    // Clearing the member keeps the destructor from releasing it a second time.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

uint32_t XClient::atom(const char *name) const
{
    // The 0 (only_if_exists) makes the server create an unknown name, so an atom nobody has used
    // yet simply leads to an absent property.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : uint32_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> XClient::windowProperty32(uint32_t window, uint32_t property, uint32_t type) const
{
    // The length limit counts 32-bit units: at most 4096 values are read, and a longer list is cut
    // there.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr));
    // An absent property answers with format 0, so it ends here as an empty list.
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.value));
    // The length is in bytes: 12 bytes give 3 values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.value) / 4);
}

bool XClient::hasWindowManager() const
{
    return m_connection
           && !windowProperty32(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
}

uint32_t XClient::mappedWindow(const QString &title, qint64 pid) const
{
    if (!m_connection)
        return 0;
    const uint32_t nameAtom = atom("_NET_WM_NAME");
    const uint32_t utf8 = atom("UTF8_STRING");
    const uint32_t pidAtom = atom("_NET_WM_PID");
    const QByteArray wanted = title.toUtf8();
    for (const uint32_t window : windowProperty32(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, nameAtom, utf8, 0, 1024), nullptr));
        // The title must match byte for byte. At most 1024 units, or 4096 bytes, are read, so a
        // longer title never matches.
        if (!name
            || QByteArray(static_cast<const char *>(xcb_get_property_value(name.value)),
                          xcb_get_property_value_length(name.value))
                   != wanted)
            continue;
        // With a pid given, a window that does not state its process is passed over.
        if (pid != 0) {
            const std::vector<uint32_t> owner = windowProperty32(window, pidAtom, XCB_ATOM_CARDINAL);
            if (owner.empty() || qint64(owner.front()) != pid)
                continue;
        }
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means that the window and all its ancestors are mapped. The reply is null when
        // the window has gone since the list was read.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            return window;
    }
    return 0;
}

// Looks the keysym up in the server's keyboard table and remembers the hit. A failure returns 0
// and is not remembered, so the next call asks again.
uint8_t XClient::keycodeOf(uint32_t keysym)
{
    if (const auto known = m_keycodes.find(keysym); known != m_keycodes.end())
        return known->second;
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const uint8_t first = setup->min_keycode;
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.value);
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        // The table holds perCode symbols for each key, and only the first, unshifted one is
        // compared. With first 8 and perCode 7, code 30 reads syms[210] and gives keycode 38.
        if (perCode > 0 && syms[code * perCode] == keysym)
            return m_keycodes[keysym] = uint8_t(first + code);
    }
    return 0;
}

bool XClient::sendKeys(const std::vector<std::pair<uint8_t, uint8_t>> &events)
{
    if (!m_connection)
        return false;
    for (const auto &[type, code] : events) {
        // 0 is keycodeOf's mark for a keysym it did not find; X keycodes start at 8.
        if (code == 0)
            return false;
        xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // A round trip: every event has been handled by the server when it answers.
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return bool(focus);
}

bool XClient::typeKey(uint32_t keysym)
{
    const uint8_t code = keycodeOf(keysym);
    return sendKeys({{XCB_KEY_PRESS, code}, {XCB_KEY_RELEASE, code}});
}

bool XClient::typeKeyWith(uint32_t modifierKeysym, uint32_t keysym)
{
    const uint8_t modifier = keycodeOf(modifierKeysym);
    const uint8_t code = keycodeOf(keysym);
    // The modifier goes down first and comes up last, so it is held for the whole of the inner key
    // stroke.
    return sendKeys({{XCB_KEY_PRESS, modifier}, {XCB_KEY_PRESS, code}, {XCB_KEY_RELEASE, code}, {XCB_KEY_RELEASE, modifier}});
}

} // namespace aurvane::bench
