/*
 * Clears two capabilities from the calling thread's effective set and restores them on
 * destruction. The permitted set stays as it was, which is what allows the restoring. Construction
 * and destruction must happen on the same thread, because the calls act on the caller.
 */
#include "scoped_no_override.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace aurvane::test {
namespace {
constexpr quint32 kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool readCapabilities(__user_cap_header_struct *header, __user_cap_data_struct *data)
{
    header->version = _LINUX_CAPABILITY_VERSION_3;
    header->pid = 0; // this thread
    return syscall(SYS_capget, header, data) == 0;
}
} // namespace

ScopedNoOverride::ScopedNoOverride()
{
    if (geteuid() != 0) {
        m_active = true; // permissions bind an ordinary user anyway
        return;
    }
    __user_cap_header_struct header{};
    // Version 3 of the interface fills two 32-bit halves; both capabilities have numbers below 32,
    // so only data[0] matters.
    __user_cap_data_struct data[2]{};
    if (!readCapabilities(&header, data)) {
        m_reason = QStringLiteral("cannot read this thread's capabilities");
        return;
    }
    data[0].effective &= ~kOverrides;
    if (syscall(SYS_capset, &header, data) != 0) {
        m_reason = QStringLiteral("cannot drop the file permission override");
        return;
    }
    m_active = m_dropped = true;
}

ScopedNoOverride::~ScopedNoOverride()
{
    if (!m_dropped)
        return;
    __user_cap_header_struct header{};
    __user_cap_data_struct data[2]{};
    if (readCapabilities(&header, data)) {
        // The kernel rejects effective bits that are not permitted.
        data[0].effective |= kOverrides & data[0].permitted;
        syscall(SYS_capset, &header, data);
    }
}

} // namespace aurvane::test
