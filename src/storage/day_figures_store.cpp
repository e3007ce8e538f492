#include "storage/day_figures_store.h"

#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"

#include <sqlite3.h>

namespace aurvane {
namespace {
const char *const kDayColumns = "day, net_chars, typed_chars, pasted_chars, active_seconds, goal";

QByteArray dayText(QDate date)
{
    return date.toString(Qt::ISODate).toLatin1();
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

DayFiguresStore::DayFiguresStore(CompanionDatabase *db)
    : m_db(db->handle())
    , m_keeper(db)
{
}

Result<> DayFiguresStore::failure(const char *what) const
{
    if (!m_db)
        return Result<>::failure(QStringLiteral("日更记录%1失败：写作记录没有打开。").arg(QString::fromUtf8(what)));
    m_failedCode = sqlite3_extended_errcode(m_db);
    return Result<>::failure(
        QStringLiteral("日更记录%1失败：%2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

Result<> DayFiguresStore::inTransaction(const char *what, const std::function<bool()> &writes)
{
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(what);
    if (writes() && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    const Result<> failed = failure(what); // the reason before the rollback replaces it
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

DaySettings DayFiguresStore::settings() const
{
    DaySettings settings;
    if (!m_db)
        return settings;
    SqliteStatement read(m_db, "SELECT name, value FROM day_settings");
    if (!read.isValid())
        return settings;
    while (sqlite3_step(read.handle()) == SQLITE_ROW) {
        const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(read.handle(), 0)));
        const qint64 value = sqlite3_column_int64(read.handle(), 1);
        if (name == "goal" && value > 0 && value <= 1000000)
            settings.goal = int(value);
        else if (name == "day_start_hour" && value >= 0 && value <= 23)
            settings.dayStartHour = int(value);
        else if (name == "count_punctuation")
            settings.countPunctuation = value != 0;
    }
    return settings;
}

Result<> DayFiguresStore::saveSettings(const DaySettings &settings)
{
    if (!m_db)
        return failure("保存设置");
    SqliteStatement write(m_db, "INSERT OR REPLACE INTO day_settings(name, value) VALUES (?1, ?2)");
    if (!write.isValid())
        return failure("保存设置");
    const QList<QPair<const char *, qint64>> values{{"goal", settings.goal},
                                                     {"day_start_hour", settings.dayStartHour},
                                                     {"count_punctuation", settings.countPunctuation ? 1 : 0}};
    return inTransaction("保存设置", [&] {
        for (const auto &[name, value] : values) {
            sqlite3_reset(write.handle());
            sqlite3_bind_text(write.handle(), 1, name, -1, SQLITE_STATIC);
            sqlite3_bind_int64(write.handle(), 2, value);
            if (sqlite3_step(write.handle()) != SQLITE_DONE)
                return false;
        }
        return true;
    });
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
    const QByteArray sql = QByteArray("INSERT OR REPLACE INTO days(") + kDayColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    SqliteStatement ownStatement(m_keeper ? nullptr : m_db, sql.constData());
    sqlite3_stmt *const write = m_keeper ? m_keeper->keptStatement(sql.constData()) : ownStatement.handle();
    if (!write)
        return failure("写入");
    const auto writeAll = [&] {
        for (const DayFigures &figures : days) {
            const QByteArray day = dayText(figures.day);
            sqlite3_reset(write);
            sqlite3_bind_text(write, 1, day.constData(), int(day.size()), SQLITE_TRANSIENT);
            const qint64 numbers[] = {figures.netChars, figures.typedChars, figures.pastedChars,
                                      figures.activeSeconds, figures.goal};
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
    const QByteArray sql = QByteArray("SELECT ") + kDayColumns + " FROM days"
                           + (from.isValid() ? " WHERE day BETWEEN ?1 AND ?2" : "") + " ORDER BY day";
    SqliteStatement read(m_db, sql.constData());
    if (!read.isValid())
        return result;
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
