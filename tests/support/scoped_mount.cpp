/*
 * Wraps Linux mount calls in an object that owns at most one mount. The factories return an object
 * even on failure, unmounted and with a reason, so that a test can skip. m_mounted stands for
 * ownership: remounting, moving and destruction go by it.
 */
#include "scoped_mount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace aurvane::test {
namespace {
QString failure(const char *what)
{
    return QStringLiteral("cannot %1 here (%2); run the tests as root to cover it")
        .arg(QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

ScopedMount ScopedMount::readOnly(const QString &path)
{
    ScopedMount result;
    result.m_folder = path;
    const QByteArray native = QFile::encodeName(path);
    // Binding the path onto itself makes a separate mount there; the kernel ignores a read-only
    // flag on this first call, hence the second step.
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        result.m_reason = failure("bind-mount a folder or file");
        return result;
    }
    // Set before the remount, which refuses an object that is not mounted.
    result.m_mounted = true;
    if (!result.remountReadOnly())
        result.m_reason = failure("remount a bind mount read-only");
    return result;
}

ScopedMount ScopedMount::smallFileSystem(const QString &folder, qint64 bytes)
{
    ScopedMount result;
    result.m_folder = folder;
    result.m_tmpfs = true;
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", path.constData(), "tmpfs", 0, options.constData()) != 0) {
        result.m_reason = failure("mount a tmpfs");
        return result;
    }
    result.m_mounted = true;
    return result;
}

bool ScopedMount::remountReadOnly()
{
    if (!m_mounted)
        return false;
    const QByteArray path = QFile::encodeName(m_folder);
    // For a bind mount, MS_BIND limits the change to this mount point instead of the whole
    // underlying file system.
    const unsigned long flags = MS_REMOUNT | MS_RDONLY | (m_tmpfs ? 0 : MS_BIND);
    if (::mount(nullptr, path.constData(), nullptr, flags, nullptr) != 0) {
        ::umount2(path.constData(), MNT_DETACH);
        m_mounted = false;
        return false;
    }
    return true;
}

ScopedMount::ScopedMount(ScopedMount &&other) noexcept
    : m_folder(std::move(other.m_folder))
    , m_mounted(other.m_mounted)
    , m_tmpfs(other.m_tmpfs)
    , m_reason(std::move(other.m_reason))
{
    // Otherwise both objects would unmount the same path.
    other.m_mounted = false;
}

ScopedMount::~ScopedMount()
{
    // MNT_DETACH works even while files on the mount are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

} // namespace aurvane::test
