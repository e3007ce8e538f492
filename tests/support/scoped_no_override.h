#pragma once

#include <QString>

namespace aurvane::test {

// Takes from the calling thread, while it lives, root's right to read and write files regardless of
// their permissions, so that a test run as root meets an unreadable file as an author would.
class ScopedNoOverride
{
public:
    ScopedNoOverride();
    ~ScopedNoOverride(); // gives the rights back
    ScopedNoOverride(const ScopedNoOverride &) = delete;
    ScopedNoOverride &operator=(const ScopedNoOverride &) = delete;

    // True when permissions now bind this thread (also true for a test not run as root).
    bool isActive() const { return m_active; }
    QString skipReason() const { return m_reason; }

private:
    bool m_active = false;
    bool m_dropped = false;
    QString m_reason;
};

} // namespace aurvane::test
