#pragma once

#include <QList>
#include <QString>

namespace aurvane::test {

// A chapter of the shared corpus: its heading line as name, the lines after it as text (LF, widget form).
struct CorpusChapter {
    QString name;
    QString text;
};

// The folder with the corpus novels (三国演义.txt, 红楼梦.txt): $AURVANE_CORPUS, or shared/corpus in a
// folder above the source tree; empty when there is none.
QString corpusFolder();

// The chapters of one corpus novel, cut at its "第N章" heading lines; empty when the file is missing.
QList<CorpusChapter> corpusChapters(const QString &fileName);

} // namespace aurvane::test
