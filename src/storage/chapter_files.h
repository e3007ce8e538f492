#pragma once

#include "platform/file_io.h"

#include <QString>

namespace aurvane {

// The finished manuscript on disk: one file per chapter and the chapter directory listing their names.

// Replaces 小说文件/<name>.txt with the box text (GB18030, CR LF).
Result<> writeChapterFile(const QString &name, const QString &widgetText);

// Whether 小说文件/<name>.txt exists and holds something other than the box text would write (a file
// that cannot be read counts as other: replacing it could lose it).
bool chapterFileHoldsOtherText(const QString &name, const QString &widgetText);

// Whether a line of 目录/章节目录.zj is exactly this name.
bool chapterDirectoryLists(const QString &name);

// Appends name + CR LF right after the existing bytes of 目录/章节目录.zj (a missing file counts as
// empty; a last line without CR LF is continued). The old bytes are kept exactly as they were.
Result<> appendToChapterDirectory(const QString &name);

} // namespace aurvane
