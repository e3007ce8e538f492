#include "corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace aurvane::test {

QString corpusFolder()
{
    const QString named = qEnvironmentVariable("AURVANE_CORPUS");
    if (!named.isEmpty())
        return QFileInfo(named).isDir() ? named : QString();
    // The worktrees and the main checkout sit at different depths below the shared folder.
    QDir up(QStringLiteral(AURVANE_SOURCE_DIR));
    for (int depth = 0; depth < 4 && up.cdUp(); ++depth) {
        if (QFileInfo(up.filePath(QStringLiteral("shared/corpus/三国演义.txt"))).isFile())
            return up.filePath(QStringLiteral("shared/corpus"));
    }
    return {};
}

QList<CorpusChapter> corpusChapters(const QString &fileName)
{
    const QString folder = corpusFolder();
    QFile file(folder + u'/' + fileName);
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression heading(QStringLiteral("^第\\d+章"));
    QList<CorpusChapter> chapters;
    QStringList lines;
    const auto close = [&] {
        if (!chapters.isEmpty())
            chapters.last().text = lines.join(u'\n');
        lines.clear();
    };
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (heading.match(line).hasMatch()) {
            close();
            chapters.append({line.trimmed(), QString()});
        } else if (!chapters.isEmpty()) {
            lines.append(line);
        }
    }
    close();
    for (CorpusChapter &chapter : chapters) {
        while (chapter.text.endsWith(u'\n'))
            chapter.text.chop(1);
    }
    return chapters;
}

} // namespace aurvane::test
