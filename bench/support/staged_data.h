#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace aurvane::bench {

// A temporary program directory on the same disk as the build; while it lives the program's data
// paths point into it (for benchmarks that run the windows in-process).
class StagedProgramDir
{
public:
    explicit StagedProgramDir(bool redirectProgramDir = true);
    ~StagedProgramDir();

    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    bool m_redirected;
};

struct ChapterRecord {
    QString name;
    QString text; // widget form (LF)
};

// Writes 小说数据/data.edb under `programDir` in one transaction, in the program's record format.
bool createChapterDatabase(const QString &programDir, const QList<ChapterRecord> &chapters);

// A novel of `chapters` chapters and about `characters` characters cut from the corpus (test::corpusNovel),
// in widget form.
QList<ChapterRecord> corpusRecords(int chapters, qint64 characters);

// `count` chapters named "第n章", the first with `firstText`, the others with `otherLength` characters.
QList<ChapterRecord> chapterList(int count, const QString &firstText, qsizetype otherLength);

} // namespace aurvane::bench
