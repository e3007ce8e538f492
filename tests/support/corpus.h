#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace aurvane::test {

// The public-domain novels of the shared corpus (三国演义, 红楼梦), cut into their chapters.
struct CorpusChapter {
    QString name; // the heading line, "第N章 title"
    QString text; // widget form (LF), without its leading indent, as the program stores a chapter
};

// The corpus folder (AURVANE_CORPUS, or tests/data/corpus in the source tree); empty when missing.
QString corpusFolder();
// The chapters of one book, e.g. "三国演义.txt"; empty when the file is missing.
QList<CorpusChapter> corpusChapters(const QString &fileName);
// A novel of `chapters` chapters and about `characters` characters from both books, repeated as often
// as needed and cut at paragraph ends; names and texts in the disk form data.edb holds (CR LF).
QList<QPair<QString, QString>> corpusNovel(int chapters, qint64 characters);

} // namespace aurvane::test
