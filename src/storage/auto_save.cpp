#include "storage/auto_save.h"

#include "storage/data_paths.h"

#include <QFileInfo>
#include <QThreadPool>

namespace aurvane {

Result<> AutoSaveFile::save(QByteArrayView diskText, quint64 revision)
{
    const QString path = paths::autoSaveFile();
    // The revision keeps repeated saves of an unchanged text off the disk; a deleted file is rewritten.
    if (m_hasWritten && revision == m_revision && QFileInfo::exists(path))
        return {};
    const Result<> result = m_writer.write(path, diskText);
    m_hasWritten = result.ok();
    if (result) {
        m_revision = revision;
        m_unflushed = true;
    }
    return result;
}

void AutoSaveFile::flushInBackground()
{
    m_unflushed = false;
    QThreadPool::globalInstance()->start([path = paths::autoSaveFile()] { syncFile(path); });
}

} // namespace aurvane
