#pragma once

#include "platform/result.h"
#include "storage/export/export_options.h"
#include "storage/novel/novel_reader.h"

#include <QByteArray>
#include <QList>

namespace aurvane {

// The novel as an EPUB 3 book: one XHTML document per chapter with its name as heading, a navigation
// document listing every chapter, metadata (title, author, zh-CN, an identifier that stays the same
// for the same title and author, the time of the export), a style sheet that indents each paragraph
// by 2em, and the cover picture when there is one. `mimetype` comes first, stored uncompressed.
Result<QByteArray> epubExport(const QList<NovelChapter> &chapters, const ExportOptions &options,
                              const ExportProgress &progress = {});

// urn:uuid:… derived from the title and the author.
QString bookIdentifier(const QString &title, const QString &author);

} // namespace aurvane
