/*
 * Serves the chapter list from a cache and goes to the database only when another connection has
 * committed since. Each call opens the connection if needed, compares SQLite's data version,
 * reloads on a difference, and lays the on-screen chapter over a copy of the records. During a
 * reload, chapters with unchanged bytes keep their decoded text.
 */
#include "storage/novel/novel_reader.h"

#include "platform/record_schema.h"
#include "platform/text_codec.h"
#include "storage/read_only_database.h"
#include "storage/sqlite_statement.h"

#include <QDir>
#include <QFileInfo>

namespace aurvane {

NovelReader::NovelReader(QString databasePath)
    : m_path(std::move(databasePath))
{
}

NovelReader::~NovelReader()
{
    close();
}

void NovelReader::close()
{
    // sqlite3_close() does nothing for null, so a reader that never opened can be closed too.
    sqlite3_close(m_db);
    m_db = nullptr;
    m_dataVersion = -1;
}

Result<> NovelReader::open()
{
    if (m_db)
        return {};
    const QString shown = QDir::toNativeSeparators(m_path);
    if (!QFileInfo(m_path).isFile())
        return Result<>::failure(QStringLiteral("找不到章节数据库“%1”。").arg(shown));
    // Read-only: whatever reads the novel through here can never change it.
    const Result<sqlite3 *> opened = openReadOnlyDatabase(m_path);
    if (!opened)
        return Result<>::failure(QStringLiteral("无法打开章节数据库“%1”：%2").arg(shown, opened.message()));
    m_db = opened.value();
    // Only prepared, never stepped: preparing already fails when the file is no database or lacks
    // a column the statement names.
    SqliteStatement check(m_db, recordSql::checkColumns);
    if (!check.isValid()) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return Result<>::failure(QStringLiteral("“%1”不是可用的章节数据库：%2").arg(shown, reason));
    }
    return {};
}

Result<QList<NovelChapter>> NovelReader::chapters()
{
    if (Result<> opened = open(); !opened)
        return Result<QList<NovelChapter>>::failure(opened.message());
    // Unchanged by anyone else since the last read: the chapters kept from then are current.
    SqliteStatement version(m_db, "PRAGMA data_version");
    // Taken before the reload: a commit landing in between leaves the older number in
    // m_dataVersion, so the next call reads again.
    const qint64 now = version.next() ? version.integer(0) : -1;
    if (now < 0 || now != m_dataVersion) {
        if (Result<> loaded = reload(); !loaded) {
            close();
            return Result<QList<NovelChapter>>::failure(loaded.message());
        }
        m_dataVersion = now;
    }
    // The list shares its data with m_stored until it is written to; the changes below go into
    // this copy, and the stored records stay as read.
    QList<NovelChapter> chapters = m_stored;
    if (m_onScreen) {
        const ChapterOnScreen shown = m_onScreen();
        for (NovelChapter &chapter : chapters) {
            if (shown.recno != 0 && chapter.recno == shown.recno) {
                chapter.name = shown.name;
                chapter.text = shown.text;
                break;
            }
        }
    }
    return chapters;
}

Result<> NovelReader::reload()
{
    SqliteStatement rows(m_db, recordSql::liveChapters);
    QList<NovelChapter> stored;
    // Filled anew and swapped in only after a complete read, so chapters no longer live drop out
    // and a failed read leaves the earlier lists whole.
    QHash<qint64, Decoded> decoded;
    decoded.reserve(m_decoded.size());
    int rc = SQLITE_DONE;
    while (rows.isValid() && (rc = rows.step()) == SQLITE_ROW) {
        NovelChapter chapter;
        // Counted before the append, so the first row gets 1.
        chapter.position = int(stored.size()) + 1;
        chapter.recno = rows.integer(0);
        chapter.name = rows.text(1);
        const QByteArray bytes = rows.blob(2);
        // Decoding is the costly part of a read: only a chapter whose stored bytes changed is decoded.
        auto kept = m_decoded.constFind(chapter.recno);
        Decoded entry = kept != m_decoded.constEnd() && kept->stored == bytes
                            ? *kept
                            : Decoded{bytes, fromDiskText(bytes)};
        chapter.text = entry.text;
        decoded.insert(chapter.recno, std::move(entry));
        stored.append(std::move(chapter));
    }
    // The loop also ends on an error; only SQLITE_DONE means that every row was seen.
    if (!rows.isValid() || rc != SQLITE_DONE) {
        return Result<>::failure(QStringLiteral("无法读取章节数据库“%1”：%2")
                                     .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    m_stored = std::move(stored);
    m_decoded = std::move(decoded);
    return {};
}

} // namespace aurvane
