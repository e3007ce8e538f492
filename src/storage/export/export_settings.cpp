#include "storage/export/export_settings.h"

#include "storage/sqlite_statement.h"

#include <QHash>

namespace aurvane {
ExportSettings::ExportSettings(sqlite3 *companion)
    : m_db(companion)
{
}

ExportChoices ExportSettings::load() const
{
    ExportChoices choices;
    SqliteStatement read(m_db, "SELECT name, value FROM export_settings");
    QHash<QString, QString> values;
    while (read.isValid() && read.next())
        values.insert(read.text(0), read.text(1));
    choices.title = values.value(QStringLiteral("title"));
    choices.author = values.value(QStringLiteral("author"));
    choices.format = exportFormatNamed(values.value(QStringLiteral("format"))).value_or(choices.format);
    choices.encoding = txtEncodingNamed(values.value(QStringLiteral("encoding"))).value_or(choices.encoding);
    choices.lineEnds = lineEndsNamed(values.value(QStringLiteral("line_ends"))).value_or(choices.lineEnds);
    choices.layOut = values.value(QStringLiteral("layout")) == QLatin1String("1");
    return choices;
}

Result<> ExportSettings::save(const ExportChoices &choices)
{
    const auto failed = [this] {
        return Result<>::failure(QStringLiteral("导出设置未能保存：%1")
                                     .arg(m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("写作记录没有打开")));
    };
    if (!m_db || sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS export_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                              nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("title"), choices.title},
        {QStringLiteral("author"), choices.author},
        {QStringLiteral("format"), fileSuffix(choices.format)},
        {QStringLiteral("encoding"), nameOf(choices.encoding)},
        {QStringLiteral("line_ends"), nameOf(choices.lineEnds)},
        {QStringLiteral("layout"), choices.layOut ? QStringLiteral("1") : QStringLiteral("0")}};
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    SqliteStatement write(m_db, "INSERT OR REPLACE INTO export_settings(name, value) VALUES (?1, ?2)");
    bool ok = write.isValid();
    for (qsizetype i = 0; ok && i < values.size(); ++i) {
        write.reset();
        write.bind(1, values[i].first);
        write.bind(2, values[i].second);
        ok = write.run();
    }
    if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    const Result<> failure = failed();
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failure;
}

} // namespace aurvane
