/*
 * Opens, checks and upgrades the companion SQLite file, and replaces it when it cannot be used.
 * open runs openExisting and then migrate; if either fails, setAsideAndStartFresh renames the file
 * and runs both again on a new one. recoverFromWriteFailure takes the same path later, when a
 * store reports a result code that condemns the file. Once these calls return, a null m_db means
 * there is no database to use, and a changed generation means that ids cached from the former file
 * are gone. Failure reasons travel up as text and end in tell, which holds one message for
 * takeMessage.
 */
#include "storage/companion_database.h"

#include "storage/companion_migrations.h"
#include "storage/settings/settings_store.h"
#include "storage/sqlite_statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace aurvane {
namespace {
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString pragmaText(sqlite3 *db, const char *sql)
{
    SqliteStatement statement(db, sql);
    return statement.next() ? statement.text(0) : QString();
}

// "写作记录.db" -> "写作记录 (已损坏 2026-12-13 09-30-05).db", numbered when that name is taken.
QString asideName(const QString &path, const QDateTime &now)
{
    const QFileInfo info(path);
    // Dashes stand in for the colons of the time, which Windows does not allow in file names.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (int number = 1;; ++number) {
        // A second file set aside within the same second ends in "09-30-05 2).db".
        const QString suffix = number == 1 ? QString() : QStringLiteral(" %1").arg(number);
        const QString candidate = info.dir().filePath(QStringLiteral("%1 (已损坏 %2%3).%4")
                                                          .arg(info.completeBaseName(), stamp, suffix,
                                                               info.suffix()));
        // A leftover log under the candidate name counts as taken too, because the damaged file's
        // own log is renamed to that name afterwards.
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral("-wal")))
            return candidate;
    }
}
} // namespace

bool isUnusableFileCode(int sqliteCode)
{
    // Connections here report extended codes, whose low byte is the primary one: 1032
    // (SQLITE_READONLY_DBMOVED) & 0xff gives 8, SQLITE_READONLY.
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_READONLY
           || primary == SQLITE_CANTOPEN || primary == SQLITE_SCHEMA;
}

CompanionDatabase::CompanionDatabase(WallClock clock)
    : m_clock(std::move(clock))
{
}

CompanionDatabase::~CompanionDatabase()
{
    close();
}

SettingsStore &CompanionDatabase::settings()
{
    if (!m_settings)
        m_settings = std::make_unique<SettingsStore>(this);
    return *m_settings;
}

void CompanionDatabase::close()
{
    // Statements go first: sqlite3_close_v2 keeps a connection alive behind the scenes until its
    // last statement is finalized, and the file would stay open with it.
    for (const auto &kept : m_kept)
        sqlite3_finalize(kept.second);
    m_kept.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    // Another file may be opened next: its settings are read from it.
    if (m_settings)
        m_settings->reload();
}

sqlite3_stmt *CompanionDatabase::keptStatement(const char *sql)
{
    if (!m_db)
        return nullptr;
    for (const auto &[text, statement] : m_kept) {
        // Compares the SQL text, not the pointer. Equal SQL shares one statement, so asking for it
        // again resets the one handed out before; a pointer must not be kept past close().
        if (text == sql) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
            return statement;
        }
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    m_kept.emplace_back(QByteArray(sql), statement);
    return statement;
}

bool CompanionDatabase::open(const QString &path)
{
    close();
    m_path = path;
    QString reason;
    if (openExisting(&reason) && migrate(&reason))
        return true;
    return setAsideAndStartFresh(reason);
}

bool CompanionDatabase::openExisting(QString *reason)
{
    const QFileInfo info(m_path);
    // An empty file counts as new: there is nothing to check in it, and it can still take the
    // auto_vacuum setting.
    const bool existed = info.exists() && info.size() > 0;
    if (info.exists() && (!info.isFile() || !info.isReadable() || !info.isWritable())) {
        *reason = QStringLiteral("文件无法读写");
        return false;
    }
    // SQLite normally hands back a connection even when opening fails. It supplies the error text
    // here and is closed later by setAsideAndStartFresh.
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *reason = QStringLiteral("文件是只读的");
        return false;
    }
    if (existed && pragmaText(m_db, "PRAGMA quick_check") != u"ok") {
        *reason = QStringLiteral("文件已损坏");
        return false;
    }
    if (!existed) {
        // Set before the first table: thinning old versions then gives the space back to the disk.
        sqlite3_exec(m_db, "PRAGMA auto_vacuum=INCREMENTAL", nullptr, nullptr, nullptr);
    }
    // WAL: a version is committed without blocking readers, and a kill never leaves half a page.
    if (pragmaText(m_db, "PRAGMA journal_mode=WAL") != u"wal") {
        *reason = QStringLiteral("文件无法写入（%1）").arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    // With WAL, NORMAL may lose the latest commits in a power cut but does not damage the file.
    // Both this and foreign_keys belong to the connection, so they are set at every open.
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    return true;
}

// A new file reports 0; -1 means the version could not be read, which migrate treats as a failure.
int CompanionDatabase::schemaVersion() const
{
    SqliteStatement statement(m_db, "PRAGMA user_version");
    return statement.next() ? int(statement.integer(0)) : -1;
}

bool CompanionDatabase::migrate(QString *reason)
{
    const auto steps = companionMigrations();
    const int version = schemaVersion();
    if (version < 0) {
        *reason = QStringLiteral("无法读取文件（%1）").arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return false;
    }
    if (version > int(steps.size())) {
        *reason = QStringLiteral("文件来自更新版本的程序");
        return false;
    }
    for (int step = version; step < int(steps.size()); ++step) {
        // The step and its version number are committed together, so a failure leaves the file at
        // the last complete step. A file at version 2 with five steps runs indexes 2, 3 and 4 and
        // is stamped 3, 4 and 5 in turn.
        const QByteArray sql = QByteArray("BEGIN IMMEDIATE;") + steps[size_t(step)].sql
                               + QByteArray("; PRAGMA user_version=") + QByteArray::number(step + 1)
                               + QByteArray("; COMMIT;");
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            *reason = QStringLiteral("无法更新文件结构（%1）").arg(QString::fromUtf8(message));
            sqlite3_free(message);
            // sqlite3_exec stops at the first error and never reaches COMMIT, so the transaction
            // is still open here.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return true;
}

bool CompanionDatabase::setAsideAndStartFresh(const QString &reason)
{
    // Closing the last connection would copy the log into the file and delete it: the file set aside
    // must stay as it was found, its log beside it.
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    const QString shown = native(m_path);
    if (QFileInfo::exists(m_path)) {
        const QString aside = asideName(m_path, m_clock());
        if (!QFile::rename(m_path, aside)) {
            tell(QStringLiteral("历史版本记录文件“%1”无法使用（%2），也无法改名保存。本次运行不记录历史版本；"
                                "章节的编写和保存不受影响。")
                     .arg(shown, reason));
            return false;
        }
        // The log may hold the last writes of the damaged file: it travels with it, as does its index.
        for (const char *extra : {"-wal", "-shm"}) {
            // SQLite finds a log by the database's full name plus "-wal", so the ending is added
            // after ".db" on both sides.
            const QString name = m_path + QLatin1String(extra);
            if (QFileInfo::exists(name))
                QFile::rename(name, aside + QLatin1String(extra));
        }
        // The path is free now, so openExisting creates a new file there and migrate builds it
        // from version 0.
        QString freshReason;
        if (!openExisting(&freshReason) || !migrate(&freshReason)) {
            close();
            tell(QStringLiteral("历史版本记录文件“%1”无法使用（%2），已改名为“%3”保存；新的记录文件也无法创建（%4）。"
                                "本次运行不记录历史版本；章节的编写和保存不受影响。")
                     .arg(shown, reason, QFileInfo(aside).fileName(), freshReason));
            return false;
        }
        // Counted only when the new file is open and migrated; ChapterIdentities compares this
        // number to notice that its cached ids are void.
        ++m_generation;
        tell(QStringLiteral("历史版本记录文件“%1”无法使用（%2），已改名为“%3”保存，并新建了一个记录文件。"
                            "章节的编写和保存不受影响。")
                 .arg(shown, reason, QFileInfo(aside).fileName()));
        return true;
    }
    tell(QStringLiteral("无法创建历史版本记录文件“%1”（%2）。本次运行不记录历史版本；章节的编写和保存不受影响。")
             .arg(shown, reason));
    return false;
}

bool CompanionDatabase::recoverFromWriteFailure(int sqliteCode)
{
    if (!m_db)
        return false;
    // True means that a fresh, empty database is in place: earlier rows and any open transaction
    // are gone. A full disk (SQLITE_FULL) is not such a code, so the file stays in use and the
    // result is false.
    if (isUnusableFileCode(sqliteCode))
        return setAsideAndStartFresh(QStringLiteral("写入失败：%1").arg(QString::fromUtf8(sqlite3_errstr(sqliteCode))));
    tell(QStringLiteral("无法写入历史版本记录文件“%1”（%2），这一版本没有记下。章节的编写和保存不受影响。")
             .arg(native(m_path), QString::fromUtf8(sqlite3_errstr(sqliteCode))));
    return false;
}

void CompanionDatabase::tell(const QString &message)
{
    // The first message wins for the life of this object: takeMessage empties the text but leaves
    // m_told set.
    if (m_told)
        return;
    m_told = true;
    m_message = message;
}

QString CompanionDatabase::takeMessage()
{
    return std::exchange(m_message, QString());
}

bool CompanionDatabase::begin()
{
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through the work. SQLite does not nest transactions, so a second begin() returns false.
    return m_db && sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CompanionDatabase::commit()
{
    return m_db && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void CompanionDatabase::rollback()
{
    // Some errors, a full disk among them, can make SQLite roll back by itself; autocommit is then
    // on again and there is nothing left to undo.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace aurvane
