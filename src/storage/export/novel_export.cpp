/*
 * Turns chapters into a finished file in two stages: the whole export is built in memory, then
 * written to the target in one go. Layout, when asked for, is applied to a copy of the chapters
 * before the format's own exporter sees them. The cheap checks of the target and the chapter list
 * come first, so a long export is not started for nothing.
 */
#include "storage/export/novel_export.h"

#include "platform/file_io.h"
#include "platform/write_failure_reason.h"
#include "storage/export/docx_export.h"
#include "storage/export/epub_export.h"
#include "storage/export/txt_export.h"

#include <QDir>
#include <QFileInfo>

namespace aurvane {

Result<QByteArray> exportBytes(const QList<NovelChapter> &chapters, const ExportOptions &options, const ExportProgress &progress)
{
    if (options.layout) {
        // The book as 一键排版 would lay each chapter out; the novel itself is not touched.
        QList<NovelChapter> laidOut = chapters;
        for (NovelChapter &chapter : laidOut)
            chapter.text = layOutText(chapter.text, *options.layout);
        // The second call must come without a layout: it then goes straight to the switch, where
        // it would otherwise lay the text out again and call itself without end.
        ExportOptions asGiven = options;
        asGiven.layout.reset();
        return exportBytes(laidOut, asGiven, progress);
    }
    switch (options.format) {
    case ExportFormat::Epub:
        return epubExport(chapters, options, progress);
    case ExportFormat::Docx:
        return docxExport(chapters, options, progress);
    case ExportFormat::Txt:
        break;
    }
    return txtExport(chapters, options, progress);
}

Result<> exportNovel(const QList<NovelChapter> &chapters, const ExportOptions &options, const QString &target,
                     const ExportProgress &progress)
{
    const QString shown = QDir::toNativeSeparators(target);
    if (target.trimmed().isEmpty())
        return Result<>::failure(QStringLiteral("没有指定导出到哪个文件。"));
    if (QFileInfo(target).isDir())
        return Result<>::failure(QStringLiteral("无法写入“%1”：这是一个文件夹。").arg(shown));
    if (chapters.isEmpty())
        return Result<>::failure(QStringLiteral("没有可导出的章节。"));
    // Said before the work, not after it: a folder that is not there.
    const QFileInfo folder(QFileInfo(target).absolutePath());
    // For a bare name such as book.epub, absolutePath() gives the working directory, so a relative
    // target is checked against that.
    if (!folder.isDir())
        return Result<>::failure(QStringLiteral("无法写入“%1”：文件夹“%2”不存在。").arg(shown, QDir::toNativeSeparators(folder.filePath())));

    const Result<QByteArray> bytes = exportBytes(chapters, options, progress);
    if (!bytes)
        return Result<>::failure(bytes.message());
    // Reached only with the complete bytes in hand, so a failed export leaves the target
    // untouched.
    if (Result<> written = writeFileAtomically(target, bytes.value()); !written) {
        return Result<>::failure(QStringLiteral("无法写入“%1”：%2。（%3）")
                                     .arg(shown, writeFailureReason(target, bytes.value().size()), written.message()));
    }
    return {};
}

} // namespace aurvane
