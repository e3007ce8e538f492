#include "platform/record_database.h"

#include "platform/record_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>

namespace aurvane {
namespace {
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

struct Statement {
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

int pageSize(sqlite3 *db)
{
    Statement query;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &query.handle, nullptr) == SQLITE_OK
        && sqlite3_step(query.handle) == SQLITE_ROW)
        return std::max(512, sqlite3_column_int(query.handle, 0));
    return 4096;
}

// Large pages: a long chapter's text is rewritten at every update, and SQLite's cost per page, not
// per byte, dominates that write (a 2 MB text: 3.4 ms in 4 kB pages, 1.2 ms in 64 kB pages).
constexpr int kPageSize = 65536;
constexpr int kBusyTimeoutMs = 2000;

// Rewrites a file made with smaller pages once, in one transaction: when it cannot run (no room for
// the copy, another program holding the file) the file stays as it was and still works.
void widenPages(sqlite3 *db)
{
    if (pageSize(db) >= kPageSize)
        return;
    // Another connection on the file makes this impossible; no waiting for it to go.
    sqlite3_busy_timeout(db, 0);
    const auto restoreTimeout = qScopeGuard([db] { sqlite3_busy_timeout(db, kBusyTimeoutMs); });
    {
        // Pages change size only outside the log; leaving it needs the file to ourselves.
        Statement journal;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &journal.handle, nullptr) != SQLITE_OK
            || sqlite3_step(journal.handle) != SQLITE_ROW
            || QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(journal.handle, 0))) != "delete")
            return;
    } // finalized: VACUUM refuses to run beside an unfinished statement
    const QByteArray widen = "PRAGMA page_size=" + QByteArray::number(kPageSize) + "; VACUUM";
    sqlite3_exec(db, widen.constData(), nullptr, nullptr, nullptr);
}

} // namespace

RecordDatabase::~RecordDatabase()
{
    close();
}

void RecordDatabase::finalizeStatements()
{
    for (sqlite3_stmt **statement : {&m_readName, &m_readText, &m_write, &m_mark}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void RecordDatabase::close()
{
    finalizeStatements();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_rows.clear();
    m_cursor = 0;
    m_logPending = false;
}

Result<void, RecordDatabase::OpenFailure> RecordDatabase::open(const QString &path)
{
    close();
    const auto fail = [this](OpenFault fault, const QString &detail = {}) {
        close();
        return Result<void, OpenFailure>::failure(OpenFailure{fault, detail});
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(OpenFault::Missing);
    if (!info.isFile())
        return fail(OpenFault::NotAFile);
    if (!info.isReadable())
        return fail(OpenFault::Unreadable);
    // Saving needs the file and its folder (SQLite keeps its journal beside the file); a database used
    // before cannot even be read from a read-only folder, so say so before SQLite gives a vaguer reason.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return fail(OpenFault::ReadOnly);

    // Read-write but never create: a missing file must stay missing.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(OpenFault::CannotOpen, sqliteMessage(m_db));
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    // Check the file before anything could write to it (the journal mode is a write).
    {
        Statement check;
        const int rc = sqlite3_prepare_v2(m_db, recordSql::checkColumns, -1, &check.handle, nullptr);
        if (rc != SQLITE_OK) {
            const int primary = rc & 0xff;
            if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
                return fail(OpenFault::NotADatabase);
            return fail(OpenFault::NoRecordTable, sqliteMessage(m_db));
        }
    }
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return fail(OpenFault::ReadOnly);
    {
        Statement integrity;
        sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &integrity.handle, nullptr);
        if (!integrity.handle || sqlite3_step(integrity.handle) != SQLITE_ROW
            || QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(integrity.handle, 0))) != "ok")
            return fail(OpenFault::Damaged);
    }
    if (!loadRows())
        return fail(OpenFault::RowsUnreadable, sqliteMessage(m_db));

    widenPages(m_db);
    // WAL keeps every committed write across a killed process; NORMAL skips an fsync per commit.
    Statement journal;
    sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &journal.handle, nullptr);
    if (!journal.handle || sqlite3_step(journal.handle) != SQLITE_ROW)
        return fail(OpenFault::LogUnwritable, sqliteMessage(m_db));
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Debian's SQLite zeroes every freed page, and an update of a chapter's text frees the whole old
    // copy: that doubled what each update of a long chapter wrote. FAST still clears freed cells
    // inside the pages an update writes anyway.
    sqlite3_exec(m_db, "PRAGMA secure_delete=FAST", nullptr, nullptr, nullptr);
    // The text of a million-character chapter fills 2 MB of pages; with the default 2 MB cache every
    // update of it spills to the log mid-transaction. The cache only grows as far as it is used.
    sqlite3_exec(m_db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    // Reads through a memory map instead of a copy per page: listing the names of ten thousand
    // chapters touches every page that holds a chapter.
    sqlite3_exec(m_db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    // Checkpoints run when the author pauses (checkpoint()); the automatic one only bounds the log
    // during long unbroken typing, instead of running on every other update of a long chapter.
    // 32 MB of log, whatever the file's page size.
    const QByteArray autoCheckpoint = "PRAGMA wal_autocheckpoint=" + QByteArray::number(32 * 1024 * 1024 / pageSize(m_db));
    sqlite3_exec(m_db, autoCheckpoint.constData(), nullptr, nullptr, nullptr);
    // Above what the log reaches between two checkpoints (32 MB and one long chapter), so the log
    // is written over in place after a checkpoint instead of cut and grown again: a fifth less time per
    // update of a million-character chapter.
    sqlite3_exec(m_db, "PRAGMA journal_size_limit=67108864", nullptr, nullptr, nullptr);

    m_readName = prepare(recordSql::nameOf);
    m_readText = prepare(recordSql::textOf);
    m_write = prepare(recordSql::write);
    m_mark = prepare(recordSql::markDeleted);
    if (!m_readName || !m_readText || !m_write || !m_mark)
        return fail(OpenFault::TableUnusable, sqliteMessage(m_db));
    goTop();
    return {};
}

Result<> RecordDatabase::create(const QString &path, const QStringList &names)
{
    if (QFileInfo::exists(path))
        return Result<>::failure(QStringLiteral("文件“%1”已经存在。").arg(nativePath(path)));
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
              == SQLITE_OK;
    const QByteArray pages = "PRAGMA page_size=" + QByteArray::number(kPageSize);
    ok = ok && sqlite3_exec(db, pages.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK
         && sqlite3_exec(db, recordSql::create, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const QString &name : names) {
        if (!ok)
            break;
        Statement insert;
        ok = sqlite3_prepare_v2(db, recordSql::appendNamed, -1, &insert.handle, nullptr)
             == SQLITE_OK;
        const QByteArray utf8 = name.toUtf8();
        ok = ok && sqlite3_bind_text(insert.handle, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK
             && sqlite3_step(insert.handle) == SQLITE_DONE;
    }
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    const QString reason = ok ? QString() : sqliteMessage(db);
    sqlite3_close(db);
    if (!ok)
        return Result<>::failure(QStringLiteral("无法创建数据库“%1”：%2").arg(nativePath(path), reason));
    return {};
}

sqlite3_stmt *RecordDatabase::prepare(const char *sql) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return statement;
}

bool RecordDatabase::step(sqlite3_stmt *statement)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

bool RecordDatabase::reloadRows()
{
    const bool loaded = loadRows();
    m_cursor = m_rows.size();
    return loaded;
}

bool RecordDatabase::loadRows()
{
    m_rows.clear();
    Statement all;
    if (sqlite3_prepare_v2(m_db, recordSql::allRows, -1, &all.handle, nullptr)
        != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(all.handle)) == SQLITE_ROW)
        m_rows.push_back(Row{sqlite3_column_int64(all.handle, 0), sqlite3_column_int64(all.handle, 1) != 0});
    return rc == SQLITE_DONE;
}

const RecordDatabase::Row *RecordDatabase::current() const
{
    return m_cursor < m_rows.size() ? &m_rows[m_cursor] : nullptr;
}

void RecordDatabase::goTop()
{
    m_cursor = 0;
}

bool RecordDatabase::eof() const
{
    return m_cursor >= m_rows.size();
}

void RecordDatabase::skip(int count)
{
    const qint64 target = qint64(m_cursor) + count;
    m_cursor = size_t(qBound<qint64>(0, target, qint64(m_rows.size())));
}

bool RecordDatabase::isDeleted() const
{
    const Row *row = current();
    return row && row->deleted;
}

int RecordDatabase::recordNumber() const
{
    return current() ? int(m_cursor) + 1 : 0;
}

qint64 RecordDatabase::recordId() const
{
    return current() ? current()->recno : 0;
}

QList<qint64> RecordDatabase::recordIds() const
{
    QList<qint64> ids;
    ids.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows)
        ids.append(row.recno);
    return ids;
}

QList<qint64> RecordDatabase::liveRecordIds() const
{
    QList<qint64> ids;
    ids.reserve(qsizetype(m_rows.size()));
    for (const Row &row : m_rows) {
        if (!row.deleted)
            ids.append(row.recno);
    }
    return ids;
}

QString RecordDatabase::readName() const
{
    const Row *row = current();
    return row ? readName(row->recno) : QString();
}

QString RecordDatabase::readName(qint64 recno) const
{
    if (!m_readName)
        return {};
    sqlite3_bind_int64(m_readName, 1, recno);
    QString name;
    if (sqlite3_step(m_readName) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_readName, 0));
        name = QString::fromUtf8(text, sqlite3_column_bytes(m_readName, 0));
    }
    sqlite3_reset(m_readName);
    return name;
}

QStringList RecordDatabase::readAllNames() const
{
    QStringList names;
    if (!m_db)
        return names;
    names.reserve(qsizetype(m_rows.size()));
    // One pass in record order instead of a lookup per record: the chapter list of a long novel.
    Statement all;
    if (sqlite3_prepare_v2(m_db, recordSql::allNames, -1, &all.handle, nullptr) != SQLITE_OK)
        return {};
    int rc;
    while ((rc = sqlite3_step(all.handle)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(all.handle, 0));
        names.append(QString::fromUtf8(text, sqlite3_column_bytes(all.handle, 0)));
    }
    if (rc != SQLITE_DONE)
        return {};
    return names;
}

QByteArray RecordDatabase::readText() const
{
    const Row *row = current();
    return row ? readText(row->recno) : QByteArray();
}

QByteArray RecordDatabase::readText(qint64 recno) const
{
    if (!m_readText)
        return {};
    sqlite3_bind_int64(m_readText, 1, recno);
    QByteArray bytes;
    if (sqlite3_step(m_readText) == SQLITE_ROW) {
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(m_readText, 0));
        bytes = QByteArray(blob, sqlite3_column_bytes(m_readText, 0));
    }
    sqlite3_reset(m_readText);
    return bytes;
}

void RecordDatabase::appendBlank()
{
    if (!m_db)
        return;
    if (sqlite3_exec(m_db, recordSql::appendBlank, nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    m_rows.push_back(Row{sqlite3_last_insert_rowid(m_db), false});
    m_cursor = m_rows.size() - 1;
    m_logPending = true;
}

bool RecordDatabase::writeFields(QByteArrayView text, const QString &name)
{
    const Row *row = current();
    return row && writeFields(row->recno, text, name);
}

bool RecordDatabase::writeFields(qint64 recno, QByteArrayView text, const QString &name)
{
    if (!m_write)
        return false;
    const QByteArray utf8 = name.toUtf8();
    // Never a null pointer: SQLite would store NULL, which the column refuses, for an empty text.
    sqlite3_bind_blob64(m_write, 1, text.isNull() ? "" : text.data(), sqlite3_uint64(text.size()), SQLITE_STATIC);
    sqlite3_bind_text64(m_write, 2, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(m_write, 3, recno);
    const bool ok = step(m_write) && sqlite3_changes(m_db) == 1;
    sqlite3_clear_bindings(m_write);
    m_logPending = m_logPending || ok;
    return ok;
}

bool RecordDatabase::readFieldsOf(qint64 recno, Fields *fields) const
{
    if (!m_readName || !m_readText)
        return false;
    bool found = true;
    sqlite3_bind_int64(m_readName, 1, recno);
    if (sqlite3_step(m_readName) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_readName, 0));
        fields->name = QString::fromUtf8(text, sqlite3_column_bytes(m_readName, 0));
    } else {
        found = false;
    }
    sqlite3_reset(m_readName);
    sqlite3_bind_int64(m_readText, 1, recno);
    if (found && sqlite3_step(m_readText) == SQLITE_ROW) {
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(m_readText, 0));
        fields->text = QByteArray(blob, sqlite3_column_bytes(m_readText, 0));
    } else {
        found = false;
    }
    sqlite3_reset(m_readText);
    fields->recno = recno;
    return found;
}

Result<> RecordDatabase::writeMany(const QList<Fields> &records)
{
    if (!m_db || !m_write)
        return Result<>::failure(QStringLiteral("数据库未打开"));
    // IMMEDIATE: the write lock is taken at once, so a reader never sees part of the batch.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result<>::failure(sqliteMessage(m_db));
    for (const Fields &record : records) {
        const QByteArray utf8 = record.name.toUtf8();
        sqlite3_bind_blob64(m_write, 1, record.text.isNull() ? "" : record.text.constData(),
                            sqlite3_uint64(record.text.size()), SQLITE_STATIC);
        sqlite3_bind_text64(m_write, 2, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int64(m_write, 3, record.recno);
        const bool stepped = step(m_write);
        const bool ok = stepped && sqlite3_changes(m_db) == 1;
        sqlite3_clear_bindings(m_write);
        if (!ok) {
            const QString reason = stepped ? QStringLiteral("记录 %1 不存在").arg(record.recno) : sqliteMessage(m_db);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Result<>::failure(reason);
        }
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString reason = sqliteMessage(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Result<>::failure(reason);
    }
    m_logPending = true;
    return {};
}

void RecordDatabase::markDeleted()
{
    Row *row = m_cursor < m_rows.size() ? &m_rows[m_cursor] : nullptr;
    if (!row || !m_mark)
        return;
    sqlite3_bind_int64(m_mark, 1, row->recno);
    if (step(m_mark)) {
        row->deleted = true;
        m_logPending = true;
    }
}

Result<> RecordDatabase::removeDeleted()
{
    if (!m_db)
        return Result<>::failure(QString());
    if (sqlite3_exec(m_db, recordSql::removeDeleted, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Result<>::failure(sqliteMessage(m_db));
    std::erase_if(m_rows, [](const Row &row) { return row.deleted; });
    m_cursor = 0;
    m_logPending = true;
    return {};
}

bool RecordDatabase::checkpoint()
{
    if (!m_db || !m_logPending)
        return true;
    int logPages = 0;
    int copiedPages = 0;
    // Passive: never waits for a reader, never blocks a writer; what it cannot copy stays for next time.
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
    if (rc != SQLITE_OK)
        return false;
    m_logPending = copiedPages < logPages;
    return true;
}

bool RecordDatabase::hasDeletedRecords() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row &row) { return row.deleted; });
}

} // namespace aurvane
