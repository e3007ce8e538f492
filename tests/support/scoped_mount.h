#pragma once

#include <QString>

namespace aurvane::test {

// A mount made by a test and undone when it goes out of scope: a read-only view of a folder, or a
// small tmpfs to fill up. Needs the right to mount (root in CI); `skipReason()` says why not otherwise.
class ScopedMount
{
public:
    // Makes `path` (a folder or a single file) read-only in place: a read-only bind mount of itself.
    static ScopedMount readOnly(const QString &path);
    // Mounts an empty tmpfs of `bytes` bytes on `folder`.
    static ScopedMount smallFileSystem(const QString &folder, qint64 bytes);
    // Turns a mount made here read-only (the files already in it stay).
    bool remountReadOnly();

    ScopedMount(ScopedMount &&other) noexcept;
    ScopedMount &operator=(ScopedMount &&) = delete;
    ~ScopedMount();

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }

private:
    ScopedMount() = default;
    QString m_folder;
    bool m_mounted = false;
    bool m_tmpfs = false;
    QString m_reason;
};

} // namespace aurvane::test
