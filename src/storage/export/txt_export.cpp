/*
 * Joins the chapters into one string with LF line breaks, then converts the line ends and encodes
 * the whole at once. Progress runs below 500 while joining and goes to 1000 when the bytes are
 * ready.
 */
#include "storage/export/txt_export.h"

#include "platform/text_codec.h"

namespace aurvane {

QByteArray txtExport(const QList<NovelChapter> &chapters, const ExportOptions &options, const ExportProgress &progress)
{
    qsizetype length = 0;
    // Room for three line feeds: after the name, after the text and between chapters.
    for (const NovelChapter &chapter : chapters)
        length += chapter.name.size() + chapter.text.size() + 3;
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const NovelChapter &chapter = chapters[i];
        if (i > 0)
            text.append(u'\n'); // the empty line between two chapters
        text.append(chapter.name).append(u'\n').append(chapter.text);
        // Chapter A with text x, then an empty B, gives "A\nx\n\nB\n".
        if (!chapter.text.isEmpty() && !chapter.text.endsWith(u'\n'))
            text.append(u'\n');
        if (progress && i % 64 == 0)
            progress(int(500 * i / chapters.size()));
    }

    QByteArray bytes;
    if (options.encoding == TxtEncoding::Gb18030) {
        bytes = options.lineEnds == LineEnds::CrLf ? toDiskText(text) : encodeGb18030(text);
    } else {
        // Relies on the text holding LF alone; a CR already there would be doubled.
        if (options.lineEnds == LineEnds::CrLf)
            text.replace(u'\n', QStringLiteral("\r\n"));
        bytes = text.toUtf8();
        if (options.encoding == TxtEncoding::Utf8Bom)
            bytes.prepend("\xEF\xBB\xBF");
    }
    if (progress)
        progress(1000);
    return bytes;
}

} // namespace aurvane
