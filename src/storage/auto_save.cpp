#include "storage/auto_save.h"

#include "platform/text_codec.h"
#include "storage/data_paths.h"

#include <QFileInfo>

namespace aurvane {

Result<> AutoSaveFile::save(const QString &widgetText)
{
    const QString path = paths::autoSaveFile();
    // The comparison keeps repeated saves of an unchanged text off the disk; a deleted file is rewritten.
    if (m_hasWritten && widgetText == m_lastWritten && QFileInfo::exists(path))
        return {};
    Result<> result = writeFileAtomically(path, toDiskText(widgetText));
    m_hasWritten = result.ok();
    if (result)
        m_lastWritten = widgetText;
    return result;
}

} // namespace aurvane
