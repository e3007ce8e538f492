/*
 * Keeps the settings table in memory and writes changes through to it. Reads go through load(),
 * which reads the table again when the handle or the generation differs from the one last loaded.
 * apply() writes a set of changes in one transaction and updates the memory after the commit, so a
 * rolled-back value is not served.
 */
#include "storage/settings/settings_store.h"

#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"

namespace aurvane {
namespace {
QVariant columnValue(const SqliteStatement &row, int column)
{
    // The stored type picks the QVariant type, which the codecs then test. A NULL becomes an
    // invalid QVariant: the key still counts as stored, but decodes to nothing.
    switch (sqlite3_column_type(row.handle(), column)) {
    case SQLITE_INTEGER: return QVariant(row.integer(column));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(row.handle(), column));
    case SQLITE_TEXT: return QVariant(row.text(column));
    case SQLITE_BLOB: return QVariant(row.blob(column));
    default: return QVariant();
    }
}

void bindValue(SqliteStatement &statement, int index, const QVariant &value)
{
    // SettingCodec encodes to qint64 or QString, so what is not an integer is bound as text.
    if (value.typeId() == QMetaType::LongLong)
        statement.bind(index, value.toLongLong());
    else
        statement.bind(index, value.toString());
}
} // namespace

SettingsStore::SettingsStore(CompanionDatabase *db)
    : m_keeper(db)
{
}

SettingsStore::SettingsStore(sqlite3 *db)
    : m_db(db)
{
}

sqlite3 *SettingsStore::handle() const
{
    return m_keeper ? m_keeper->handle() : m_db;
}

void SettingsStore::load() const
{
    sqlite3 *const db = handle();
    const int generation = m_keeper ? m_keeper->generation() : 0;
    // The address alone is not enough, since a newly opened database may get the address of a
    // closed one.
    if (m_loaded && m_loadedFrom == db && m_loadedGeneration == generation)
        return;
    m_values.clear();
    m_readFailure.clear();
    m_loaded = true;
    m_loadedFrom = db;
    m_loadedGeneration = generation;
    if (!db) {
        m_readFailure = QStringLiteral("写作记录没有打开");
        return;
    }
    // A failed read is not tried again at every read (a locked file would make each one wait); the
    // next successful write or a fresh file reads the table again.
    SqliteStatement read(db, "SELECT key, value FROM settings");
    // A statement that could not be prepared skips the loop and is handled as a failed read below.
    int rc = read.isValid() ? read.step() : sqlite3_errcode(db);
    for (; rc == SQLITE_ROW; rc = read.step())
        m_values.insert(read.text(0), columnValue(read, 1));
    if (rc != SQLITE_DONE) {
        // A read that broke off midway may have filled part of the table; without this, some
        // settings would show their stored value and others their default.
        m_values.clear();
        m_readFailure = QString::fromUtf8(sqlite3_errmsg(db));
    }
}

std::optional<QVariant> SettingsStore::stored(const QString &key) const
{
    load();
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

QString SettingsStore::readFailure() const
{
    load();
    return m_readFailure;
}

Result<> SettingsStore::failure(const QString &reason)
{
    return Result<>::failure(QStringLiteral("设置未能保存：%1").arg(reason));
}

Result<> SettingsStore::apply(const SettingChanges &changes)
{
    if (!changes.refused().isEmpty())
        return failure(QStringLiteral("“%1”的值无效").arg(changes.refused().join(QStringLiteral("”、“"))));
    sqlite3 *const db = handle();
    if (!db)
        return failure(QStringLiteral("写作记录没有打开"));
    // Brings m_readFailure and m_values in line with the current handle, as both are used after
    // the commit.
    load();
    m_failedCode = 0;
    const auto failed = [&] {
        m_failedCode = sqlite3_extended_errcode(db);
        const Result<> result = failure(QString::fromUtf8(sqlite3_errmsg(db))); // before the rollback replaces it
        // SQLite is back in autocommit mode when BEGIN failed or an error has already ended the
        // transaction; a ROLLBACK would then fail itself.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    };
    // IMMEDIATE asks for the write lock at the start, so a database locked by another writer fails
    // here and not at the first insert.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    {
        // The inner block ends this statement's life before COMMIT runs.
        SqliteStatement write(db, "INSERT OR REPLACE INTO settings(key, value) VALUES (?1, ?2)");
        if (!write.isValid())
            return failed();
        for (const auto &[key, value] : changes.values()) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so this
            // must come before the binds.
            write.reset();
            write.bind(1, key);
            bindValue(write, 2, value);
            if (write.step() != SQLITE_DONE)
                return failed();
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    if (!m_readFailure.isEmpty()) {
        // The file answers again: what it holds counts, not the defaults shown while it did not.
        m_loaded = false;
        // Handle and generation are unchanged, so load() would return at once had m_loaded not
        // been cleared.
        load();
        return {};
    }
    for (const auto &[key, value] : changes.values())
        m_values.insert(key, value);
    return {};
}

} // namespace aurvane
