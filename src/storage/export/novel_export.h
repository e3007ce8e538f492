#pragma once

#include "platform/result.h"
#include "storage/export/export_options.h"
#include "storage/novel/novel_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace aurvane {

// The file's bytes in the options' format.
Result<QByteArray> exportBytes(const QList<NovelChapter> &chapters, const ExportOptions &options,
                               const ExportProgress &progress = {});

// Writes the chapters to `target` in the options' format, all or nothing: the file is written under a
// temporary name in the target's folder and renamed when complete, so a failure (said in Chinese, with
// what and where) leaves no half file and an earlier file of that name as it was. Safe to run off the
// UI thread.
Result<> exportNovel(const QList<NovelChapter> &chapters, const ExportOptions &options, const QString &target,
                     const ExportProgress &progress = {});

} // namespace aurvane
