/*
 * Turns a typed chapter range into numbers counted from 1 and picks chapters from a list, either
 * by range or by position. parseChapterRange checks against the chapter count, while chaptersIn
 * clamps again, so a range that no longer fits a shorter list gives fewer chapters.
 */
#include "storage/export/chapter_range.h"

#include <QRegularExpression>

#include <algorithm>

namespace aurvane {

Result<ChapterRange> parseChapterRange(const QString &text, int chapterCount)
{
    const auto fail = [&text](const QString &why) {
        return Result<ChapterRange>::failure(QStringLiteral("章节范围“%1”无效：%2").arg(text, why));
    };
    // Dashes and tildes as Chinese input methods type them count as the plain dash.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,9})\\s*(?:[-–—~～－]\\s*(\\d{1,9}))?\\s*$"));
    // At most nine digits per number, so toInt() cannot overflow.
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return fail(QStringLiteral("请写成“起-止”，例如 3-9。"));
    ChapterRange range;
    range.first = match.captured(1).toInt();
    range.last = match.hasCaptured(2) ? match.captured(2).toInt() : range.first;
    if (range.first < 1)
        return fail(QStringLiteral("章节从第 1 章数起。"));
    if (range.first > range.last)
        return fail(QStringLiteral("起始章在结束章之后。"));
    if (range.last > chapterCount)
        return fail(QStringLiteral("作品只有 %1 章。").arg(chapterCount));
    return range;
}

QList<NovelChapter> chaptersIn(const QList<NovelChapter> &chapters, ChapterRange range)
{
    // Range 3-5 of ten chapters becomes first 2 and last 5, so mid(2, 3). Clamping last to no less
    // than first keeps the length from going negative.
    const qsizetype first = std::clamp<qsizetype>(range.first - 1, 0, chapters.size());
    const qsizetype last = std::clamp<qsizetype>(range.last, first, chapters.size());
    return chapters.mid(first, last - first);
}

QList<NovelChapter> chaptersAt(const QList<NovelChapter> &chapters, const QList<int> &positions)
{
    QList<NovelChapter> picked;
    // Walking the chapters rather than the positions keeps list order and ignores repeated
    // positions.
    for (const NovelChapter &chapter : chapters) {
        if (positions.contains(chapter.position))
            picked.append(chapter);
    }
    return picked;
}

} // namespace aurvane
