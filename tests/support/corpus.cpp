/*
 * Cuts the corpus books into chapters and builds novels of a wanted size from them for tests.
 * corpusNovel reads both books through corpusChapters, which finds them through corpusFolder; a
 * missing corpus gives empty results all the way up.
 */
#include "corpus.h"

#include "storage/chapter_book.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace aurvane::test {

QString corpusFolder()
{
    // The environment variable wins, but only if its folder holds 三国演义.txt.
    const QStringList candidates{qEnvironmentVariable("AURVANE_CORPUS"),
                                 QStringLiteral(AURVANE_SOURCE_DIR "/tests/data/corpus")};
    for (const QString &folder : candidates) {
        if (!folder.isEmpty() && QFile::exists(folder + QStringLiteral("/三国演义.txt")))
            return QDir::cleanPath(folder);
    }
    return {};
}

QList<CorpusChapter> corpusChapters(const QString &fileName)
{
    QList<CorpusChapter> chapters;
    const QString folder = corpusFolder();
    QFile file(folder + u'/' + fileName);
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return chapters;
    static const QRegularExpression heading(QStringLiteral("^第\\d+章 "));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        if (heading.match(line).hasMatch()) {
            // A heading opens a chapter; lines before the first heading are dropped.
            chapters.append(CorpusChapter{line, {}});
        } else if (!chapters.isEmpty()) {
            QString &text = chapters.last().text;
            if (!text.isEmpty())
                text += u'\n';
            text += line;
        }
    }
    for (CorpusChapter &chapter : chapters) {
        while (chapter.text.endsWith(u'\n'))
            chapter.text.chop(1);
        chapter.text = withoutLeadingSpaces(chapter.text).toString();
    }
    return chapters;
}

// Walks through the source chapters with `from` and `offset`, which carry over, so each new
// chapter goes on where the last one stopped.
QList<QPair<QString, QString>> corpusNovel(int chapters, qint64 characters)
{
    QList<CorpusChapter> source = corpusChapters(QStringLiteral("三国演义.txt"));
    source += corpusChapters(QStringLiteral("红楼梦.txt"));
    QList<QPair<QString, QString>> novel;
    if (source.isEmpty())
        return novel;
    // `chapters` is a divisor and must be at least 1.
    const qint64 each = characters / chapters;
    int from = 0;
    qsizetype offset = 0; // in the source chapter `from`
    for (int i = 0; i < chapters; ++i) {
        QString text;
        while (text.size() < each) {
            const QString &piece = source.at(from % source.size()).text;
            // Up to the end of a paragraph past what is still missing, or the rest of the chapter.
            qsizetype end = piece.indexOf(u'\n', offset + (each - text.size()));
            // With 100 characters missing at offset 0 and a line break at 120, characters 0 to 119
            // are taken and the next piece starts at 121.
            end = end < 0 ? piece.size() : end;
            if (!text.isEmpty())
                text += u'\n';
            text += QStringView(piece).mid(offset, end - offset);
            offset = end + 1;
            if (offset >= piece.size()) {
                ++from;
                offset = 0;
            }
        }
        // The title follows the chapter's number, not the source of its text; the old "第N章" is cut
        // off.
        const QString title = source.at(i % source.size()).name.section(u' ', 1);
        novel.append({QStringLiteral("第%1章 %2").arg(i + 1).arg(title),
                      withoutLeadingSpaces(text).toString().replace(u'\n', QStringLiteral("\r\n"))});
    }
    return novel;
}

} // namespace aurvane::test
