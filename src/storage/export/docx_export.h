#pragma once

#include "platform/result.h"
#include "storage/export/export_options.h"
#include "storage/novel/novel_reader.h"

#include <QByteArray>
#include <QList>

namespace aurvane {

// The novel as a Word document: each chapter's name as a Heading 1 (so the navigation panes of Word
// and LibreOffice list the chapters), starting on a new page; one paragraph per paragraph with a
// first-line indent of two characters; title and author in the document properties.
Result<QByteArray> docxExport(const QList<NovelChapter> &chapters, const ExportOptions &options,
                              const ExportProgress &progress = {});

} // namespace aurvane
