/*
 * Wraps a statement's life: prepare in the constructor, bind parameters counted from 1, step, then
 * read columns counted from 0 while on a row. A failed prepare leaves a null handle, which step()
 * answers with SQLITE_MISUSE, so next() and run() return false.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace aurvane {

// One prepared SQLite statement, finalized when it goes out of scope; binds and reads Qt values.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const char *sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_handle, nullptr);
    }
    // Finalizing null does nothing, so a failed prepare needs no special case.
    ~SqliteStatement() { sqlite3_finalize(m_handle); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_handle != nullptr; }
    sqlite3_stmt *handle() const { return m_handle; }

    void bind(int index, qint64 value) { sqlite3_bind_int64(m_handle, index, value); }
    void bind(int index, const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as `utf8` is gone when this returns. A
        // null QString is bound as empty text; NULL takes bindNull().
        sqlite3_bind_text(m_handle, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const QByteArray &value)
    {
        sqlite3_bind_blob(m_handle, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { sqlite3_bind_null(m_handle, index); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_handle ? sqlite3_step(m_handle) : SQLITE_MISUSE; }
    bool next() { return step() == SQLITE_ROW; }
    // Takes one step, so a row counts as success too, but further rows aren't visited.
    bool run()
    {
        const int rc = step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    void reset()
    {
        // Resetting alone keeps the old bindings; once cleared, a parameter not bound again is
        // NULL.
        sqlite3_reset(m_handle);
        sqlite3_clear_bindings(m_handle);
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_handle, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_handle, column) == SQLITE_NULL; }
    QString text(int column) const
    {
        // Copies the text, since SQLite's pointer doesn't outlive the next step. NULL also reads
        // as an empty string; isNull() tells them apart.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_handle, column)),
                                 sqlite3_column_bytes(m_handle, column));
    }
    QByteArray blob(int column) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_handle, column)),
                          sqlite3_column_bytes(m_handle, column));
    }

private:
    sqlite3_stmt *m_handle = nullptr;
};

// Whether the database holds a table of that name (false without a database).
inline bool hasTable(sqlite3 *db, const char *table)
{
    SqliteStatement find(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    if (!find.isValid())
        return false;
    find.bind(1, QString::fromLatin1(table));
    // The comparison is case-sensitive, so `table` must be spelled as the schema has it.
    return find.next();
}

} // namespace aurvane
