/*
 * Turns a folder of plain text files into one flat list of terms. Each file is decoded, cut into
 * lines and stripped of comments and blanks; a file that cannot be opened becomes a problem
 * message and the remaining files are still read. The folder itself can be created on demand with
 * a note that is written to pass through the same parser without adding a term.
 */
#include "storage/publish/term_files.h"

#include "platform/file_io.h"
#include "platform/program_dir.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace aurvane {
namespace {

QString decodeTermFile(QByteArrayView bytes)
{
    // A byte-order mark settles the encoding, and its three bytes are dropped so they do not stick
    // to the first term.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    // Valid UTF-8 is taken as such (GB18030 text is almost never valid UTF-8); anything else is GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The error flag is meaningful only after decoding. The stateless mode makes a sequence cut
    // off at the end count as an error, not as input to be continued.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeGb18030(bytes);
}

} // namespace

// Duplicates are kept. The comment is cut before trimming, so "abc # note" gives "abc"; a term can
// therefore not contain a #.
QStringList parseTermFile(QByteArrayView bytes)
{
    QStringList terms;
    const QString text = decodeTermFile(bytes);
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line = line.left(hash);
        // Also removes the carriage return that Windows line ends leave behind.
        line = line.trimmed();
        // U+FEFF is not whitespace to trimmed(), so a mark left at the start of a line needs its
        // own step, and blanks behind it a second trim.
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (!line.isEmpty())
            terms.append(line.toString());
    }
    return terms;
}

QString termFolder()
{
    return programPath(QStringLiteral("敏感词"));
}

QString termFolderNoteName()
{
    return QStringLiteral("使用说明.txt");
}

TermLists readTermFolder(const QString &folder)
{
    TermLists lists;
    const QDir dir(folder.isEmpty() ? termFolder() : folder);
    if (!dir.exists())
        return lists;
    // Sorting by name keeps the order of terms the same from run to run; subfolders are not
    // entered.
    const QStringList names = dir.entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            lists.problems.append(QStringLiteral("无法读取词表“%1”：%2")
                                      .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
            continue;
        }
        lists.terms += parseTermFile(file.readAll());
        // Counts files read, even those without a term, so the note counts too.
        ++lists.files;
    }
    return lists;
}

// An existing entry of that name ends the call at once, so a note the author edited or deleted is
// left that way.
bool ensureTermFolder(QString *error)
{
    QDir base(programDir());
    const QString name = QStringLiteral("敏感词");
    if (base.exists(name))
        return true;
    if (!base.mkdir(name)) {
        if (error)
            *error = QStringLiteral("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(termFolder()));
        return false;
    }
    // Every line a comment: the note is itself a list, and adds no term.
    const QString note = QStringLiteral(
        "# 敏感词词表：把平台不允许出现的词写进这个文件夹里的 .txt 文件，每行一个词。\n"
        "# 文件可以是 UTF-8（带或不带 BOM）或 GB18030 编码；# 之后的内容是注释。\n"
        "# “发布前检查”会读取这里所有的 .txt 文件；词中间夹着空格或 * _ - . · / | 等符号（最多三个）也能查到。\n"
        "# 本软件不附带任何词表。\n");
    const Result<> written = writeFileAtomically(base.filePath(name + u'/' + termFolderNoteName()), toDiskText(note));
    if (!written && error)
        *error = written.message();
    return written.ok();
}

} // namespace aurvane
