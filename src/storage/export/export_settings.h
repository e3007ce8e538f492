#pragma once

#include "platform/result.h"
#include "storage/export/export_options.h"

#include <QString>

struct sqlite3;

namespace aurvane {

// What the window 导出作品 offers again next time: the last title, author and choices.
struct ExportChoices {
    QString title; // empty: none remembered yet
    QString author;
    ExportFormat format = ExportFormat::Epub;
    TxtEncoding encoding = TxtEncoding::Utf8Bom;
    LineEnds lineEnds = LineEnds::CrLf;
    bool layOut = false; // each chapter through the 一键排版 rules first
};

// Keeps the export choices in the companion database's settings (小说数据/写作记录.db, "export/…"). The
// one place that knows where they live. Without a database it reads the defaults and a save fails.
class ExportSettings
{
public:
    explicit ExportSettings(sqlite3 *companion);

    ExportChoices load() const;
    Result<> save(const ExportChoices &choices);

private:
    sqlite3 *m_db;
};

} // namespace aurvane
