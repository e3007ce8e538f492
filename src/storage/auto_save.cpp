#include "storage/auto_save.h"

#include "storage/data_paths.h"

#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

namespace aurvane {

Result<> AutoSaveFile::save(QByteArrayView diskText, quint64 revision)
{
    const QString path = paths::autoSaveFile();
    // The revision keeps repeated saves of an unchanged text off the disk; a deleted file is rewritten.
    if (m_hasWritten && revision == m_revision && QFileInfo::exists(path))
        return {};
    const Result<SwapWrite> result = writeFileBySwap(path, diskText, m_spareMatches);
    m_hasWritten = result.ok();
    if (!result)
        return Result<>::failure(result.message()); // the spare is written again from the same byte
    m_revision = revision;
    m_unflushed = true;
    // The old target is the spare now (or, after a fresh file, the spare is unknown).
    m_spareMatches = result.value() == SwapWrite::Traded ? m_targetMatches : 0;
    m_targetMatches = kAllBytes;
    return {};
}

void AutoSaveFile::noteChangedFrom(qsizetype offset)
{
    m_targetMatches = std::min(m_targetMatches, offset);
    m_spareMatches = std::min(m_spareMatches, offset);
}

void AutoSaveFile::flushInBackground()
{
    m_unflushed = false;
    QThreadPool::globalInstance()->start([path = paths::autoSaveFile()] { syncFile(path); });
}

} // namespace aurvane
