/*
 * Lets tests look at a chapter database from outside the window and wait for the window's timer.
 * Two checks use SQLite directly, so they do not depend on the program's own reading code, while
 * allRecordsAsStored goes through RecordDatabase.
 */
#include "database_checks.h"

#include "platform/record_database.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

namespace aurvane::test {

QString integrityCheck(const QString &databasePath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails: the reason has to be read from
        // it before it is closed.
        const QString reason = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return reason;
    }
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    QString result;
    // Each problem found is a row of its own; they are joined without a separator.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        result += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    if (!statement)
        result = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A failed open or an empty table gives a record with empty fields.
StoredRecord firstRecord(const QString &databasePath)
{
    StoredRecord record;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT [姓名], [学号] FROM records ORDER BY recno LIMIT 1", -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            record.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            // Read as a blob with its length, so zero bytes do not cut the text short.
            record.text = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                                     sqlite3_column_bytes(statement, 1));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return record;
}

bool waitForUpdateTicks(QWidget *writingWindow, int ticks)
{
    // The spy counts from here, so earlier ticks do not matter; the wait gives up after five
    // seconds.
    QSignalSpy spy(writingWindow->findChild<QTimer *>(QStringLiteral("时钟1")), &QTimer::timeout);
    return QTest::qWaitFor([&] { return spy.size() >= ticks; }, 5000);
}

QByteArray allRecordsAsStored(const QString &databasePath)
{
    RecordDatabase db;
    if (!db.open(databasePath))
        return {};
    QByteArray all;
    // The zero bytes keep name and text apart: "ab", "c" and "a", "bc" give different results.
    for (db.goTop(); !db.eof(); db.skip(1))
        all += db.readName().toUtf8() + '\0' + db.readText() + '\0';
    return all;
}

} // namespace aurvane::test
