#pragma once

#include "storage/publish/layout_rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace aurvane {

enum class ExportFormat { Epub, Docx, Txt };
enum class TxtEncoding { Utf8Bom, Utf8, Gb18030 };
enum class LineEnds { CrLf, Lf };

// How the novel is to be written out.
struct ExportOptions {
    ExportFormat format = ExportFormat::Epub;
    QString title;
    QString author; // may be empty
    TxtEncoding encoding = TxtEncoding::Utf8Bom; // TXT only
    LineEnds lineEnds = LineEnds::CrLf;          // TXT only
    QByteArray cover;                            // EPUB only: a JPEG or PNG picture; empty for none
    QDateTime modified;                          // stamped into EPUB and DOCX; invalid: now
    std::optional<LayoutSettings> layout;        // each chapter laid out by these rules first; none: as stored
};

// Told now and then while an export runs: how far it is, 0 to 1000.
using ExportProgress = std::function<void(int permille)>;

// The names the command line and the settings use ("epub", "utf-8-bom", "crlf" …); nothing for an unknown name.
std::optional<ExportFormat> exportFormatNamed(const QString &name);
std::optional<TxtEncoding> txtEncodingNamed(const QString &name);
std::optional<LineEnds> lineEndsNamed(const QString &name);
// The names themselves ("utf-8-bom", "lf").
QString nameOf(TxtEncoding encoding);
QString nameOf(LineEnds lineEnds);
// The usual file name ending of a format, without the dot (also its name).
QString fileSuffix(ExportFormat format);

} // namespace aurvane
