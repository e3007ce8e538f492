/*
 * Turns the options of one export call into an ExportOptions value and a target path, then reads
 * the chapters and hands all three to exportNovel. Each step that fails returns through fail or
 * parseArguments, so exportNovel, the last step, is reached only with options that were accepted.
 * The order matters: format, encoding, line ends and cover are settled before the novel is read,
 * while the chapter range has to wait because it is parsed against the number of chapters.
 */
#include "cli/command.h"

#include "platform/program_dir.h"
#include "storage/data_paths.h"
#include "storage/export/chapter_range.h"
#include "storage/export/novel_export.h"
#include "storage/novel/novel_reader.h"
#include "storage/publish/publish_settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace aurvane::cli {

// aurvane export: the novel (or a range of its chapters) as one EPUB, DOCX or TXT file. It reads the
// novel through its read-only reader and writes nothing but the file asked for, which is complete or
// not there.
int runExport(const Invocation &call)
{
    QCommandLineParser parser;
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("epub、docx 或 txt"), QStringLiteral("格式"));
    const QCommandLineOption range(QStringLiteral("chapters"), QStringLiteral("章节范围，如 3-9"), QStringLiteral("起-止"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("书名"), QStringLiteral("书名"));
    const QCommandLineOption author(QStringLiteral("author"), QStringLiteral("作者"), QStringLiteral("作者"));
    const QCommandLineOption encoding(QStringLiteral("encoding"), QStringLiteral("utf-8、utf-8-bom 或 gb18030（TXT）"),
                                      QStringLiteral("编码"));
    const QCommandLineOption lineEnds(QStringLiteral("line-ends"), QStringLiteral("crlf 或 lf（TXT）"), QStringLiteral("换行"));
    const QCommandLineOption cover(QStringLiteral("cover"), QStringLiteral("封面图片，JPEG 或 PNG（EPUB）"), QStringLiteral("图片"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("导出到的文件"), QStringLiteral("文件"));
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("按“排版设置”的一键排版规则排版后导出"));
    parser.addOptions({format, range, title, author, encoding, lineEnds, cover, out, layout});
    if (!parseArguments(parser, call))
        return Failed;
    if (!parser.positionalArguments().isEmpty())
        return fail(call, QStringLiteral("多余的参数“%1”。").arg(parser.positionalArguments().join(u' ')));

    // Everything asked is checked before the novel is read: a mistake writes nothing.
    if (!parser.isSet(out) || parser.value(out).isEmpty())
        return fail(call, QStringLiteral("请用 --out 指定导出到的文件。"));
    // Made absolute once, so the suffix lookup below and the final write work from the same path.
    const QString target = QFileInfo(parser.value(out)).absoluteFilePath();
    ExportOptions options;
    // An explicit --format wins over the file name. Otherwise the text after the last dot decides:
    // book.v2.epub gives epub.
    const QString formatName = parser.isSet(format) ? parser.value(format) : QFileInfo(target).suffix();
    const std::optional<ExportFormat> chosen = exportFormatNamed(formatName);
    if (!chosen)
        return fail(call, QStringLiteral("不认识的格式“%1”：可用 epub、docx 或 txt。").arg(formatName));
    options.format = *chosen;
    // Without the option the default in ExportOptions stays. The name is checked whatever the
    // format is, so an unknown encoding also stops an EPUB export.
    if (parser.isSet(encoding)) {
        const std::optional<TxtEncoding> named = txtEncodingNamed(parser.value(encoding));
        if (!named)
            return fail(call, QStringLiteral("不认识的编码“%1”：可用 utf-8、utf-8-bom 或 gb18030。").arg(parser.value(encoding)));
        options.encoding = *named;
    }
    if (parser.isSet(lineEnds)) {
        const std::optional<LineEnds> named = lineEndsNamed(parser.value(lineEnds));
        if (!named)
            return fail(call, QStringLiteral("不认识的换行方式“%1”：可用 crlf 或 lf。").arg(parser.value(lineEnds)));
        options.lineEnds = *named;
    }
    // The program directory's name is the title until the author gives one.
    options.title = parser.isSet(title) ? parser.value(title) : QDir(programDir()).dirName();
    // An option that was not given yields an empty string here, so no isSet test is needed.
    options.author = parser.value(author);
    if (parser.isSet(cover)) {
        // The whole picture is loaded into memory now, so an unreadable file ends the command
        // before any chapter is read. Its content is not examined at this point.
        QFile picture(parser.value(cover));
        if (!picture.open(QIODevice::ReadOnly))
            return fail(call, QStringLiteral("无法读取封面图片“%1”：%2").arg(QDir::toNativeSeparators(parser.value(cover)), picture.errorString()));
        options.cover = picture.readAll();
    }

    if (parser.isSet(layout)) {
        // The author's own layout settings, read without writing anything; the defaults without them.
        const ReadOnlyCompanion companion(paths::companionDatabase());
        // Only the layout part of the settings is taken. The companion object is needed just for
        // this statement and ends with the block, before the novel is opened.
        options.layout = PublishSettingsStore(companion.handle()).settings().layout;
    }

    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    if (!chapters)
        return fail(call, chapters.message());
    // A list of its own, which the range below can narrow; without --chapters it stays whole and
    // every chapter is exported.
    QList<NovelChapter> picked = chapters.value();
    if (parser.isSet(range)) {
        // The chapter count goes in with the text, so the range can be judged against the novel as
        // it is. A wrong range is reported after reading but still before anything is written.
        const Result<ChapterRange> parsed = parseChapterRange(parser.value(range), int(picked.size()));
        if (!parsed)
            return fail(call, parsed.message());
        picked = chaptersIn(picked, parsed.value());
    }
    if (const Result<> written = exportNovel(picked, options, target); !written)
        return fail(call, written.message());
    return Done;
}

} // namespace aurvane::cli
