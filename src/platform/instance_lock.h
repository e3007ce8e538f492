#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace aurvane {

// Keeps a second copy of the program off a program directory that a running copy already uses,
// through a lock file in that directory; the lock of a killed copy is recovered.
class InstanceLock
{
public:
    enum class Outcome {
        Acquired,     // this copy holds the directory
        HeldByOther,  // another running copy holds it; nothing was created or changed
        Unavailable,  // the lock file cannot be made here (read-only folder and the like)
    };

    InstanceLock();
    ~InstanceLock(); // releases the lock and removes the lock file
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Outcome acquire(const QString &programDirectory);
    bool isHeld() const;

    // The lock file's name inside the program directory.
    static QString fileName();
private:
    std::unique_ptr<QLockFile> m_lock;
};

// The message a second copy shows before it ends.
QString secondCopyMessage(const QString &programDirectory);

} // namespace aurvane
