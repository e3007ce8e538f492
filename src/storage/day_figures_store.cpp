/*
 * Reads and writes the `days` rows and the settings that go with them over one SQLite connection.
 * Given a CompanionDatabase, the store uses that object's settings and kept statement; given a
 * bare handle, it makes its own for each call. A failed read of days gives an empty list, while a
 * write returns a Result with the text from failure(). Days are held as yyyy-MM-dd text, which
 * sorts in date order, so a range query can compare plain strings.
 */
#include "storage/day_figures_store.h"

#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"

#include <sqlite3.h>

#include <cstdio>

namespace aurvane {

// The keys are the ones the settings step in companion_migrations.cpp moves the old rows to,
// "days/" and the old name; under another key a stored choice would no longer be found. The
// accepted goals are 1 to 1,000,000, the hours 0 to 23.
const Setting<int> kDailyGoal{"days/goal", DaySettings::kDefaultGoal,
                              [](const int &goal) { return goal > 0 && goal <= 1'000'000; }};
const Setting<int> kDayStartHour{"days/day_start_hour", DaySettings::kDefaultDayStartHour,
                                 [](const int &hour) { return hour >= 0 && hour <= 23; }};
const Setting<bool> kCountPunctuation{"days/count_punctuation", true};

namespace {
// The order here fixes the numbers ?1 to ?6 in writeDays() and the columns 0 to 5 in readDay();
// the three change together.
const char *const kDayColumns = "day, net_chars, typed_chars, pasted_chars, active_seconds, goal";

// The day's key as the table holds it, yyyy-MM-dd; written at every tick, so without a QString.
QByteArray dayText(QDate date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 0 || year > 9999) // as QDate::toString(Qt::ISODate) gives no text
        return {};
    // Ten characters and the terminator: the year check above keeps the year to four digits. 7
    // March 2026 becomes "2026-03-07"; the padding is what makes text order equal date order.
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return QByteArray(text, 10);
}

DayFigures readDay(sqlite3_stmt *row)
{
    DayFigures figures;
    figures.day = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, 0))),
                                    Qt::ISODate);
    figures.netChars = sqlite3_column_int64(row, 1);
    figures.typedChars = sqlite3_column_int64(row, 2);
    figures.pastedChars = sqlite3_column_int64(row, 3);
    figures.activeSeconds = sqlite3_column_int64(row, 4);
    figures.goal = sqlite3_column_int64(row, 5);
    return figures;
}
} // namespace

DayFiguresStore::DayFiguresStore(sqlite3 *db)
    : m_db(db)
{
}

// The handle is taken once, here, so `db` may not be null and the store stays with the connection
// it had at this moment.
DayFiguresStore::DayFiguresStore(CompanionDatabase *db)
    : m_db(db->handle())
    , m_keeper(db)
{
}

Result<> DayFiguresStore::failure(const char *what) const
{
    if (!m_db)
        return Result<>::failure(QStringLiteral("日更记录%1失败：写作记录没有打开。").arg(QString::fromUtf8(what)));
    // Both the code and the message describe the connection's latest call, so failure() has to run
    // before anything else uses the connection.
    m_failedCode = sqlite3_extended_errcode(m_db);
    return Result<>::failure(
        QStringLiteral("日更记录%1失败：%2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

Result<> DayFiguresStore::inTransaction(const char *what, const std::function<bool()> &writes)
{
    // SQLite refuses a BEGIN inside an open transaction, so a caller that already has one open
    // gets a failure here and `writes` does not run.
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(what);
    // A COMMIT that fails can leave the transaction open, so it takes the same way out as a failed
    // write: the rollback below.
    if (writes() && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    const Result<> failed = failure(what); // the reason before the rollback replaces it
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

SettingsStore DayFiguresStore::bareSettings() const
{
    return SettingsStore(m_db);
}

DaySettings DayFiguresStore::settings() const
{
    // On the companion database its kept copy answers; on a bare connection the table is read.
    const auto read = [](const SettingsStore &store) {
        return DaySettings{store.value(kDailyGoal), store.value(kDayStartHour), store.value(kCountPunctuation)};
    };
    return m_keeper ? read(m_keeper->settings()) : read(bareSettings());
}

Result<> DayFiguresStore::saveSettings(const DaySettings &settings)
{
    // The three choices go to the store as one set of changes in a single apply() call.
    const SettingChanges changes = SettingChanges()
                                       .set(kDailyGoal, settings.goal)
                                       .set(kDayStartHour, settings.dayStartHour)
                                       .set(kCountPunctuation, settings.countPunctuation);
    if (m_keeper)
        return m_keeper->settings().apply(changes);
    SettingsStore store = bareSettings();
    return store.apply(changes);
}

std::optional<DayFigures> DayFiguresStore::day(QDate date) const
{
    const QList<DayFigures> found = days(date, date);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

Result<> DayFiguresStore::writeDays(const QList<DayFigures> &days)
{
    if (days.isEmpty())
        return {};
    if (!m_db)
        return failure("写入");
    // Today's row is written at every tick of typing: updated where it stands (a REPLACE would delete
    // it and insert it anew, in the table and in its key's index).
    static const QByteArray sql = QByteArray("INSERT INTO days(") + kDayColumns
                                  + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(day) DO UPDATE SET"
                                    " net_chars = excluded.net_chars, typed_chars = excluded.typed_chars,"
                                    " pasted_chars = excluded.pasted_chars, active_seconds = excluded.active_seconds,"
                                    " goal = excluded.goal";
    // ownStatement is used only without a keeper and lives until the function returns, as `write`
    // points into it. The kept statement outlasts the call and is used again at the next one.
    SqliteStatement ownStatement(m_keeper ? nullptr : m_db, sql.constData());
    sqlite3_stmt *const write = m_keeper ? m_keeper->keptStatement(sql.constData()) : ownStatement.handle();
    if (!write)
        return failure("写入");
    const auto writeAll = [&] {
        for (const DayFigures &figures : days) {
            const QByteArray day = dayText(figures.day);
            // The kept statement still stands where its last step left it, and SQLite refuses new
            // bindings until it is reset.
            sqlite3_reset(write);
            // SQLITE_TRANSIENT makes SQLite copy the text: `day` is gone after this round, while
            // the statement holds on to its bindings.
            sqlite3_bind_text(write, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
            const qint64 numbers[] = {figures.netChars, figures.typedChars, figures.pastedChars,
                                      figures.activeSeconds, figures.goal};
            // Parameter 1 is the day, so numbers[0] goes to ?2 and numbers[4] to ?6.
            for (int i = 0; i < 5; ++i)
                sqlite3_bind_int64(write, i + 2, numbers[i]);
            if (sqlite3_step(write) != SQLITE_DONE)
                return false;
        }
        return true;
    };
    // One row, as at every tick of typing, is atomic on its own; a transaction would add two statements.
    if (days.size() == 1)
        return writeAll() ? Result<>() : failure("写入");
    return inTransaction("写入", writeAll);
}

QList<DayFigures> DayFiguresStore::days(QDate from, QDate to) const
{
    QList<DayFigures> result;
    if (!m_db)
        return result;
    // An invalid `from` drops the WHERE clause and gives all days, whatever `to` is. Otherwise
    // both ends belong to the range, so the same date twice asks for a single day.
    const QByteArray sql = QByteArray("SELECT ") + kDayColumns + " FROM days"
                           + (from.isValid() ? " WHERE day BETWEEN ?1 AND ?2" : "") + " ORDER BY day";
    SqliteStatement read(m_db, sql.constData());
    if (!read.isValid())
        return result;
    // Declared outside the block below because SQLITE_STATIC makes no copy: the bytes have to stay
    // in place until the last row is read.
    const QByteArray first = dayText(from);
    const QByteArray last = dayText(to);
    if (from.isValid()) {
        sqlite3_bind_text(read.handle(), 1, first.constData(), int(first.size()), SQLITE_STATIC);
        sqlite3_bind_text(read.handle(), 2, last.constData(), int(last.size()), SQLITE_STATIC);
    }
    while (sqlite3_step(read.handle()) == SQLITE_ROW) {
        const DayFigures figures = readDay(read.handle());
        if (figures.day.isValid()) // a row typed in by hand with a bad date is left out, not fatal
            result.append(figures);
    }
    return result;
}

} // namespace aurvane
