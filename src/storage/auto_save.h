#pragma once

#include "platform/file_io.h"

#include <QString>

namespace aurvane {

// Keeps 自动保存/自动保存文件【勿删】.txt equal to the chapter text, writing only what is new.
class AutoSaveFile
{
public:
    // Writes the text (GB18030, CR LF; an empty text gives 0 bytes) unless the file already holds
    // exactly what was last written. A failed write is remembered as not written, so the next call
    // tries again.
    Result<> save(const QString &widgetText);

private:
    QString m_lastWritten;
    bool m_hasWritten = false;
};

} // namespace aurvane
