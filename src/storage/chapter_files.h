#pragma once

#include "platform/file_io.h"

#include <QString>

namespace aurvane {

// The finished manuscript on disk: one file per chapter and the chapter directory listing their names.

// Replaces 小说文件/<name>.txt with the box text (GB18030, CR LF).
Result<> writeChapterFile(const QString &name, const QString &widgetText);

// Appends name + CR LF right after the existing bytes of 目录/章节目录.zj (a missing file counts as
// empty; a last line without CR LF is continued). The old bytes are kept exactly as they were.
Result<> appendToChapterDirectory(const QString &name);

} // namespace aurvane
