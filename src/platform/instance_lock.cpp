#include "platform/instance_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace aurvane {

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

QString InstanceLock::fileName()
{
    return QStringLiteral(".aurvane.lock");
}

InstanceLock::Outcome InstanceLock::acquire(const QString &programDirectory)
{
    m_lock = std::make_unique<QLockFile>(programDirectory + u'/' + fileName());
    // Only a lock whose process is gone is stale: an author may keep the program open for days.
    m_lock->setStaleLockTime(0);

    // QLockFile takes a live holder for a reused process id when the name it wrote differs from the
    // holder's executable name; write the executable name so a running copy is always recognised.
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const bool locked = m_lock->tryLock(0);
    QCoreApplication::setApplicationName(applicationName);

    if (locked)
        return Outcome::Acquired;
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    return error == QLockFile::LockFailedError ? Outcome::HeldByOther : Outcome::Unavailable;
}

bool InstanceLock::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

QString secondCopyMessage(const QString &programDirectory)
{
    return QStringLiteral("Aurvane已经在使用这个程序目录：\n%1\n\n同一个程序目录一次只能打开一个Aurvane，"
                          "请切换到已经打开的窗口。这一个Aurvane现在退出，没有改动任何文件。")
        .arg(QDir::toNativeSeparators(programDirectory));
}

} // namespace aurvane
