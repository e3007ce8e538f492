/*
 * Reads the .txt files of one folder as LF text and writes changed text back in the form it was
 * read from. files() passes the bytes of new or changed files to decode(), which records the
 * encoding, the line breaks and whether the bytes decoded cleanly. rewrite() rebuilds the bytes
 * from those fields. It leaves the cache alone, so the next files() call notices a write through
 * the file's size or time.
 */
#include "storage/search/finished_files.h"

#include "platform/file_io.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace aurvane {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";

bool decodesAsUtf8(QByteArrayView bytes, QString *text)
{
    // Stateless makes a sequence cut off at the end of the bytes an error at once, instead of
    // holding it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError() && !text->contains(QChar::ReplacementCharacter);
}
} // namespace

FinishedFiles::FinishedFiles(QString folder)
    : m_folder(std::move(folder))
{
}

FinishedFile FinishedFiles::decode(const QString &path, const QByteArray &bytes)
{
    FinishedFile file;
    file.path = path;
    file.name = QFileInfo(path).completeBaseName();
    // A text without a line break gives nothing to judge by and counts as CRLF.
    file.crlf = bytes.contains("\r\n") || !bytes.contains('\n');
    QString text;
    if (bytes.startsWith(kBom)) {
        file.encoding = FileEncoding::Utf8WithBom;
        file.clean = decodesAsUtf8(QByteArrayView(bytes).sliced(3), &text);
    } else if (isValidGb18030(bytes)) {
        file.encoding = FileEncoding::Gb18030;
        text = decodeGb18030(bytes);
    } else if (decodesAsUtf8(bytes, &text)) {
        file.encoding = FileEncoding::Utf8;
    } else {
        // Neither encoding fits: the text can still be listed and searched, but rewrite() refuses
        // it because clean is false.
        file.encoding = FileEncoding::Gb18030;
        text = decodeGb18030(bytes);
        file.clean = false;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    file.text = std::move(text);
    return file;
}

QList<FinishedFile> FinishedFiles::files()
{
    QList<FinishedFile> result;
    const QDir folder(m_folder);
    if (!folder.exists())
        return result;
    const QFileInfoList entries =
        folder.entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    QHash<QString, Cached> kept;
    for (const QFileInfo &info : entries) {
        const QString path = info.absoluteFilePath();
        Cached entry = m_cache.value(path);
        // A path not yet in the cache yields size -1, which no file has, so it is decoded here.
        if (entry.size != info.size() || entry.modified != info.lastModified())
            entry = Cached{info.size(), info.lastModified(), decode(path, readWholeFile(path))};
        result.append(entry.file);
        kept.insert(path, std::move(entry));
    }
    m_cache = std::move(kept);
    return result;
}

Result<> FinishedFiles::rewrite(const FinishedFile &file, const QString &text)
{
    if (!file.clean) {
        return Result<>::failure(QStringLiteral("文件“%1”含有无法识别的字符，未改写。")
                                     .arg(QDir::toNativeSeparators(file.path)));
    }
    QString lines = text;
    // The text must be in LF form: a break that is already CRLF would become CR CR LF.
    if (file.crlf)
        lines.replace(u'\n', QStringLiteral("\r\n"));
    QByteArray bytes;
    switch (file.encoding) {
    case FileEncoding::Gb18030:
        bytes = encodeGb18030(lines);
        break;
    case FileEncoding::Utf8WithBom:
        bytes = QByteArray(kBom) + lines.toUtf8();
        break;
    case FileEncoding::Utf8:
        bytes = lines.toUtf8();
        break;
    }
    return writeFileAtomically(file.path, bytes);
}

} // namespace aurvane
