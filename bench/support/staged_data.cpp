/*
 * Prepares the data that benchmarks start from: a temporary program folder, chapter lists and the
 * database made of them. chapterList() and corpusRecords() build the records, and
 * createChapterDatabase() converts each text to its stored form while inserting it. A redirecting
 * StagedProgramDir clears the program folder override when it dies, so two of them must not
 * overlap.
 */
#include "staged_data.h"

#include "chapter_text.h"
#include "corpus.h"
#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"

#include <QDir>

#include <sqlite3.h>

namespace aurvane::bench {

StagedProgramDir::StagedProgramDir(bool redirectProgramDir)
    : m_dir(QDir::tempPath() + QStringLiteral("/aurvane-bench-XXXXXX"))
    , m_redirected(redirectProgramDir)
{
    if (m_redirected) {
        setProgramDirOverride(m_dir.path());
        paths::createFolderSet();
    }
}

StagedProgramDir::~StagedProgramDir()
{
    if (m_redirected)
        setProgramDirOverride({});
}

bool createChapterDatabase(const QString &programDir, const QList<ChapterRecord> &chapters)
{
    const QString path = programDir + QStringLiteral("/小说数据/data.edb");
    QDir().mkpath(QFileInfo(path).path());
    if (!RecordDatabase::create(path, {}))
        return false;
    sqlite3 *db = nullptr;
    // Opened without the create flag, so the file must already exist from
    // RecordDatabase::create().
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db, "INSERT INTO records (\"姓名\", \"学号\") VALUES (?1, ?2)", -1, &insert, nullptr)
                == SQLITE_OK;
    for (const ChapterRecord &chapter : chapters) {
        if (!ok)
            break;
        const QByteArray name = chapter.name.toUtf8();
        const QByteArray text = toDiskText(chapter.text);
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // Stored as a blob because the disk text is encoded bytes, not UTF-8; SQLITE_TRANSIENT
        // makes SQLite copy them before the loop drops them.
        sqlite3_bind_blob(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // After a failed insert nothing is committed, and closing the connection rolls the rows back.
    // The statement is finalized first, since sqlite3_close refuses while one is open.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QList<ChapterRecord> chapterList(int count, const QString &firstText, qsizetype otherLength)
{
    QList<ChapterRecord> chapters;
    chapters.reserve(count);
    // One text serves all later chapters; trimming strips whitespace at both ends, so it can fall
    // short of otherLength.
    const QString other = chapterText(otherLength, 7).trimmed();
    for (int n = 1; n <= count; ++n)
        chapters.append({QStringLiteral("第%1章").arg(n), n == 1 ? firstText : other});
    return chapters;
}

QList<ChapterRecord> corpusRecords(int chapters, qint64 characters)
{
    QList<ChapterRecord> records;
    for (const auto &chapter : test::corpusNovel(chapters, characters))
        records.append({chapter.first, QString(chapter.second).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))});
    return records;
}

} // namespace aurvane::bench
