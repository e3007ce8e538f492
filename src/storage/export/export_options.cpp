/*
 * Turns export choices into short text names and back. The parsers trim and lower-case their
 * input, then want an exact match and give nothing for the rest. Every name written by nameOf() or
 * fileSuffix() is accepted by the matching parser, so a value survives being kept as text and read
 * back.
 */
#include "storage/export/export_options.h"

namespace aurvane {

std::optional<ExportFormat> exportFormatNamed(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"epub")
        return ExportFormat::Epub;
    if (key == u"docx")
        return ExportFormat::Docx;
    if (key == u"txt")
        return ExportFormat::Txt;
    return std::nullopt;
}

std::optional<TxtEncoding> txtEncodingNamed(const QString &name)
{
    const QString key = name.trimmed().toLower();
    // Two spellings lead to one value, and nameOf() gives back the hyphenated one: " UTF8-BOM " is
    // read as Utf8Bom and written as utf-8-bom.
    if (key == u"utf-8-bom" || key == u"utf8-bom")
        return TxtEncoding::Utf8Bom;
    if (key == u"utf-8" || key == u"utf8")
        return TxtEncoding::Utf8;
    if (key == u"gb18030")
        return TxtEncoding::Gb18030;
    return std::nullopt;
}

std::optional<LineEnds> lineEndsNamed(const QString &name)
{
    const QString key = name.trimmed().toLower();
    if (key == u"crlf")
        return LineEnds::CrLf;
    if (key == u"lf")
        return LineEnds::Lf;
    return std::nullopt;
}

QString nameOf(TxtEncoding encoding)
{
    switch (encoding) {
    case TxtEncoding::Utf8:
        return QStringLiteral("utf-8");
    case TxtEncoding::Gb18030:
        return QStringLiteral("gb18030");
    case TxtEncoding::Utf8Bom:
        break;
    }
    // Outside the switch so that every path returns a name.
    return QStringLiteral("utf-8-bom");
}

QString nameOf(LineEnds lineEnds)
{
    return lineEnds == LineEnds::Lf ? QStringLiteral("lf") : QStringLiteral("crlf");
}

QString fileSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Epub:
        return QStringLiteral("epub");
    case ExportFormat::Docx:
        return QStringLiteral("docx");
    case ExportFormat::Txt:
        break;
    }
    return QStringLiteral("txt");
}

} // namespace aurvane
