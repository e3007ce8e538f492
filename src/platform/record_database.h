#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace aurvane {

// A single-file record store with one cursor and deleted marks, kept in an SQLite file
// (table `records`: recno, deleted, "姓名" TEXT, "学号" BLOB). Record numbers and deleted marks
// live in memory, so walking the cursor costs no disk access; field values are read on demand.
class RecordDatabase
{
public:
    RecordDatabase() = default;
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase &) = delete;
    RecordDatabase &operator=(const RecordDatabase &) = delete;

    // Why open() failed; the caller words it for the author.
    enum class OpenFault {
        Missing,
        NotAFile,
        Unreadable,
        ReadOnly,      // the file or its folder: nothing could be saved
        CannotOpen,
        NotADatabase,  // damaged, or not SQLite at all
        NoRecordTable, // the table or one of its columns is missing
        Damaged,       // the integrity check failed
        RowsUnreadable,
        LogUnwritable,
        TableUnusable, // its statements could not be prepared
    };
    struct OpenFailure {
        OpenFault fault;
        QString detail; // SQLite's own words, where it gave some
    };

    // Opens an existing database for reading and writing; never creates one. On failure nothing on
    // disk has changed.
    Result<void, OpenFailure> open(const QString &path);
    bool isOpen() const { return m_db != nullptr; }
    void close();

    // Creates a new database file with the table and records of the given names (empty texts).
    // Fails when the file already exists.
    static Result<> create(const QString &path, const QStringList &names);

    void goTop();
    bool eof() const;
    void skip(int count = 1);
    bool isDeleted() const;
    int recordNumber() const; // 1-based position among all records; 0 past the last one
    // The current record's recno: it stays through compaction, but a removed last record's number is
    // handed out again. 0 past the last record.
    qint64 recordId() const;
    // Every record's recno in record order, deleted ones included.
    QList<qint64> recordIds() const;
    // The same of the records without the deleted mark: the chapter list's rows.
    QList<qint64> liveRecordIds() const;

    QString readName() const;
    QByteArray readText() const;
    // The same of the record with this recno, wherever the cursor is; empty when there is none.
    QString readName(qint64 recno) const;
    QByteArray readText(qint64 recno) const;
    // The names of all records in record order, deleted ones included; empty when reading failed.
    QStringList readAllNames() const;

    void appendBlank();
    bool writeFields(QByteArrayView text, const QString &name);
    // The same into the record with this recno, wherever the cursor is; false when there is none.
    bool writeFields(qint64 recno, QByteArrayView text, const QString &name);

    // One record's fields by recno, wherever the cursor is.
    struct Fields {
        qint64 recno = 0;
        QString name;
        QByteArray text;
    };
    // False when there is no such record or it could not be read.
    bool readFieldsOf(qint64 recno, Fields *fields) const;
    // Writes several records in one transaction: all of them or, on a failure (SQLite's words), none.
    Result<> writeMany(const QList<Fields> &records);
    void markDeleted();
    // Fails with SQLite's words.
    Result<> removeDeleted();

    // Copies the writes gathered in the write-ahead log into the database file. Callers run it when
    // nothing is being typed; it does nothing when there has been no write since the last one.
    bool checkpoint();

    int recordCount() const { return int(m_rows.size()); }
    // Reads the record numbers again after another connection rewrote the table (a sync's merge);
    // the cursor goes past the last record.
    bool reloadRows();
    bool hasDeletedRecords() const;

private:
    struct Row {
        qint64 recno;
        bool deleted;
    };
    sqlite3_stmt *prepare(const char *sql) const;
    static bool step(sqlite3_stmt *statement);
    const Row *current() const;
    bool loadRows();
    void finalizeStatements();

    sqlite3 *m_db = nullptr;
    std::vector<Row> m_rows;
    size_t m_cursor = 0;
    sqlite3_stmt *m_readName = nullptr;
    sqlite3_stmt *m_readText = nullptr;
    sqlite3_stmt *m_write = nullptr;
    sqlite3_stmt *m_mark = nullptr;
    bool m_logPending = false; // written since the last checkpoint
};

} // namespace aurvane
