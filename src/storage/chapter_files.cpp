#include "storage/chapter_files.h"

#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/file_copy.h"

#include <QFileInfo>

namespace aurvane {

Result<> writeChapterFile(const QString &name, const QString &widgetText)
{
    return writeFileAtomically(paths::chapterFile(name), toDiskText(widgetText));
}

bool chapterFileHoldsOtherText(const QString &name, const QString &widgetText)
{
    const QString path = paths::chapterFile(name);
    if (!QFileInfo(path).isFile())
        return false; // nothing there, or something the write will refuse and report
    const Result<QByteArray> existing = readFileChecked(path);
    return !existing || existing.value() != toDiskText(widgetText);
}

bool chapterDirectoryLists(const QString &name)
{
    const Result<QByteArray> bytes = readFileChecked(paths::chapterDirectory());
    return bytes && decodeGb18030(bytes.value()).split(QStringLiteral("\r\n")).contains(name);
}

Result<> appendToChapterDirectory(const QString &name)
{
    const QString path = paths::chapterDirectory();
    // A directory that exists but cannot be read must not be replaced by the new line alone.
    Result<QByteArray> existing = readFileChecked(path);
    if (!existing)
        return Result<>::failure(existing.message());
    // Bytes are appended, not re-encoded, so whatever the file already holds stays byte for byte.
    QByteArray bytes = std::move(existing).value();
    bytes += encodeGb18030(name);
    bytes += "\r\n";
    return writeFileAtomically(path, bytes);
}

} // namespace aurvane
