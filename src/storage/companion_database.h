#pragma once

#include "storage/clock.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace aurvane {

class SettingsStore;

// The program's own SQLite file beside data.edb (小说数据/写作记录.db): chapter versions, the recycle
// bin and what later features keep. Nothing the author types depends on it: a file that is damaged or
// cannot be written is renamed aside (never deleted) and a fresh one started; when even that fails the
// database stays closed and every store built on it does nothing.
class CompanionDatabase
{
public:
    explicit CompanionDatabase(WallClock clock = systemNow);
    ~CompanionDatabase();
    CompanionDatabase(const CompanionDatabase &) = delete;
    CompanionDatabase &operator=(const CompanionDatabase &) = delete;

    // Opens (creating when missing) and brings the schema up to date. False when the database could
    // not be used at all; a message for the author is then waiting in takeMessage().
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3 *handle() const { return m_db; }

    // Stores call this when a write failed. A damaged or read-only file is set aside and a fresh one
    // started (true: the caller may try once more); other failures (a full disk) are told once.
    bool recoverFromWriteFailure(int sqliteCode);

    // The one sentence the author has to read about this file, once; empty when there is none.
    QString takeMessage();

    bool begin();
    bool commit();
    void rollback();

    // A statement prepared once and kept while this connection lives, for the writes of every tick
    // (parsing it again each time cost as much as the write); reset and unbound, ready to bind. Null
    // when the database is closed or the statement does not compile. close(), and so a fresh file
    // taking this one's place, finalizes it before the connection goes.
    sqlite3_stmt *keptStatement(const char *sql);

    // Schema version of the file (the number of migration steps applied).
    int schemaVersion() const;

    // The author's settings kept in this file (read once, then from memory; see SettingsStore).
    SettingsStore &settings();

    // Grows each time a fresh file replaced the one in use: what a store kept in memory is then stale.
    int generation() const { return m_generation; }

private:
    bool openExisting(QString *reason);
    bool migrate(QString *reason);
    bool setAsideAndStartFresh(const QString &reason);
    void tell(const QString &message);

    WallClock m_clock;
    QString m_path;
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<QByteArray, sqlite3_stmt *>> m_kept;
    std::unique_ptr<SettingsStore> m_settings;
    QString m_message;
    bool m_told = false;
    int m_generation = 0;
};

// Whether an SQLite result code means the file itself is unusable (damaged, not a database, read-only).
bool isUnusableFileCode(int sqliteCode);

} // namespace aurvane
