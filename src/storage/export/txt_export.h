#pragma once

#include "storage/export/export_options.h"
#include "storage/novel/novel_reader.h"

#include <QByteArray>
#include <QList>

namespace aurvane {

// The novel as one text file: each chapter its name line and its text, one empty line between
// chapters, in the options' encoding and line ends (by default UTF-8 with a byte-order mark, CR LF).
QByteArray txtExport(const QList<NovelChapter> &chapters, const ExportOptions &options, const ExportProgress &progress = {});

} // namespace aurvane
