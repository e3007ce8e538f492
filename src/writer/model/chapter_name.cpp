#include "writer/model/chapter_name.h"

#include <QStringList>

namespace aurvane {
namespace {
constexpr qsizetype kMaxFileNameBytes = 255; // Linux counts UTF-8 bytes, Windows UTF-16 units (never more)

ChapterNameCheck invalid(const QString &message)
{
    return {ChapterNameCheck::Verdict::Invalid, message};
}

// Windows maps these names to devices whatever extension follows them.
bool isDeviceName(const QString &name)
{
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' '))
        stem.chop(1);
    stem = stem.toUpper();
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(stem))
        return true;
    if (stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT"))) {
        const QChar last = stem.at(3);
        return (last >= u'0' && last <= u'9') || last == u'¹' || last == u'²' || last == u'³';
    }
    return false;
}
} // namespace

// The file is the name plus ".txt", so a name may end in dots or spaces ("第三章 风起...") and may be
// spaces only: the extension keeps Windows from trimming them.
ChapterNameCheck checkChapterName(const QString &name)
{
    if (name.isEmpty())
        return {ChapterNameCheck::Verdict::Empty, QStringLiteral("你还没有输入章节名称，无法保存。")};
    if (!name.isValidUtf16())
        return invalid(QStringLiteral("章节名称中含有无效的字符，无法作为文件名保存。"));
    for (const QChar ch : name) {
        if (ch.category() == QChar::Other_Control)
            return invalid(QStringLiteral("章节名称中不能含有控制字符（例如制表符），无法作为文件名保存。"));
        if (QStringView(u"\\/:*?\"<>|").contains(ch))
            return invalid(QStringLiteral("章节名称中不能含有字符“%1”，文件名不允许使用 \\ / : * ? \" < > | 这些字符。")
                               .arg(ch));
    }
    if (name == u"." || name == u"..")
        return invalid(QStringLiteral("章节名称不能是“%1”，请换一个名称。").arg(name));
    if (isDeviceName(name))
        return invalid(QStringLiteral("章节名称“%1”是系统保留的设备名，不能作为文件名，请换一个名称。").arg(name));
    if ((name + QStringLiteral(".txt")).toUtf8().size() > kMaxFileNameBytes)
        return invalid(QStringLiteral("章节名称太长，无法作为文件名保存，请缩短名称。"));
    return {};
}

} // namespace aurvane
