// The typed settings on a real companion database: every kind of value there and back, values that do
// not fit reading as defaults, the daily figures' settings moved from their old table, and a file that
// is damaged, closed or locked giving defaults and a clear failure.
#include "storage/companion_database.h"
#include "storage/companion_migrations.h"
#include "storage/day_figures_store.h"
#include "storage/export/export_settings.h"
#include "storage/publish/publish_settings.h"
#include "storage/settings/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace aurvane;

Q_DECLARE_METATYPE(aurvane::DaySettings)
Q_DECLARE_METATYPE(aurvane::PublishSettings)

namespace {
const Setting<int> kWidth{"test/width", 80, [](const int &width) { return width >= 10 && width <= 500; }};
const Setting<bool> kWrap{"test/wrap", true};
const Setting<QString> kTitle{"test/title", QStringLiteral("未命名")};
const Setting<QStringList> kRecent{"test/recent", {QStringLiteral("第一章")}};

// One of the four settings above, by the name of its kind: its key, its default and the value read.
struct KindSeen {
    QString key;
    QVariant fallback;
    QVariant value;
};

template <typename T>
KindSeen seen(const SettingsStore &store, const Setting<T> &setting)
{
    return {setting.key(), QVariant::fromValue(setting.defaultValue()), QVariant::fromValue(store.value(setting))};
}

KindSeen seen(const SettingsStore &store, const QString &kind)
{
    if (kind == u"int")
        return seen(store, kWidth);
    if (kind == u"bool")
        return seen(store, kWrap);
    if (kind == u"string")
        return seen(store, kTitle);
    return seen(store, kRecent);
}

bool exec(sqlite3 *db, const QByteArray &sql)
{
    char *message = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        qWarning("%s: %s", sql.constData(), message);
    sqlite3_free(message);
    return ok;
}

QString queryText(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    QString text;
    if (sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

// A companion database as the program before the settings table left it: the steps up to the daily
// figures' tables applied, and the day settings in their own table.
bool writeVersionTwoFile(const QString &path, const QByteArray &daySettingsRows)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK && exec(db, "PRAGMA journal_mode=WAL");
    for (int step = 0; ok && step < 2; ++step)
        ok = exec(db, companionMigrations()[size_t(step)].sql);
    ok = ok && exec(db, "PRAGMA user_version=2")
         && exec(db, "INSERT INTO days VALUES ('2026-03-10', 1234, 1300, 20, 600, 2500)");
    if (ok && !daySettingsRows.isEmpty())
        ok = exec(db, "INSERT INTO day_settings(name, value) VALUES " + daySettingsRows);
    sqlite3_close(db);
    return ok;
}
// A companion database as the program left it before the step that moved the publishing and export
// settings into the settings table, with `rows` (SQL) written into their old tables.
bool writeFileBeforeSettingsMove(const QString &path, const QByteArray &rows)
{
    qsizetype step = 0;
    while (step < qsizetype(companionMigrations().size())
           && !QByteArray(companionMigrations()[size_t(step)].what).startsWith("settings: the publishing tools'"))
        ++step;
    sqlite3 *db = nullptr;
    bool ok = step < qsizetype(companionMigrations().size()) && sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
              && exec(db, "PRAGMA journal_mode=WAL");
    for (qsizetype i = 0; ok && i < step; ++i)
        ok = exec(db, companionMigrations()[size_t(i)].sql);
    ok = ok && exec(db, "PRAGMA user_version=" + QByteArray::number(step));
    if (ok && !rows.isEmpty())
        ok = exec(db, rows);
    sqlite3_close(db);
    return ok;
}
} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyKindGoesThereAndBack();
    void storedValuesThatDoNotFitReadAsDefaults_data();
    void storedValuesThatDoNotFitReadAsDefaults();
    void refusedValuesWriteNothing();
    void daySettingsMoveFromTheirOldTable_data();
    void daySettingsMoveFromTheirOldTable();
    void publishingAndExportSettingsMoveIn_data();
    void publishingAndExportSettingsMoveIn();
    void closedOrDamagedFileGivesDefaults();
    void lockedFileFailsClearlyAndKeepsTheValue();
    void freshFileInPlaceReadsItsOwnSettings();
};

void SettingsTest::everyKindGoesThereAndBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("写作记录.db"));
    const QStringList recent{QStringLiteral("第十二章 风起"), QString(), QStringLiteral("\"引号\", 逗号 [括号]")};
    {
        CompanionDatabase companion;
        QVERIFY(companion.open(path));
        SettingsStore &settings = companion.settings();
        QCOMPARE(settings.value(kWidth), 80);
        QCOMPARE(settings.value(kWrap), true);
        QCOMPARE(settings.value(kTitle), QStringLiteral("未命名"));
        QCOMPARE(settings.value(kRecent), QStringList{QStringLiteral("第一章")});
        QVERIFY(settings.readFailure().isEmpty());

        QVERIFY(settings.set(kWidth, 120).ok());
        QVERIFY(settings.set(kWrap, false).ok());
        QVERIFY(settings.set(kTitle, QStringLiteral("三国演义 · 第一回")).ok());
        QVERIFY(settings.set(kRecent, recent).ok());
        QCOMPARE(settings.value(kWidth), 120);
        QCOMPARE(settings.value(kWrap), false);
        QCOMPARE(settings.value(kRecent), recent);
    }
    // A new start reads them from the file, each in the SQLite type of its kind.
    CompanionDatabase companion;
    QVERIFY(companion.open(path));
    QCOMPARE(companion.settings().value(kWidth), 120);
    QCOMPARE(companion.settings().value(kWrap), false);
    QCOMPARE(companion.settings().value(kTitle), QStringLiteral("三国演义 · 第一回"));
    QCOMPARE(companion.settings().value(kRecent), recent);
    QCOMPARE(queryText(companion.handle(), "SELECT group_concat(key || '=' || typeof(value), ' ') FROM "
                                           "(SELECT * FROM settings ORDER BY key)"),
             QStringLiteral("test/recent=text test/title=text test/width=integer test/wrap=integer"));
    QCOMPARE(queryText(companion.handle(), "SELECT value FROM settings WHERE key = 'test/wrap'"), QStringLiteral("0"));
    QCOMPARE(queryText(companion.handle(), "SELECT json_extract(value, '$[0]') FROM settings WHERE key = 'test/recent'"),
             recent.first());
    // An empty list is a value of its own, not the default.
    QVERIFY(companion.settings().set(kRecent, QStringList()).ok());
    QCOMPARE(SettingsStore(companion.handle()).value(kRecent), QStringList());
}

void SettingsTest::storedValuesThatDoNotFitReadAsDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("stored"); // an SQL literal
    QTest::newRow("int as text") << QStringLiteral("int") << QByteArray("'120'");
    QTest::newRow("int as real") << QStringLiteral("int") << QByteArray("120.5");
    QTest::newRow("int refused") << QStringLiteral("int") << QByteArray("5");
    QTest::newRow("int beyond int") << QStringLiteral("int") << QByteArray("4294967376");
    QTest::newRow("int null") << QStringLiteral("int") << QByteArray("NULL");
    QTest::newRow("bool as text") << QStringLiteral("bool") << QByteArray("'false'");
    QTest::newRow("bool as blob") << QStringLiteral("bool") << QByteArray("x'00'");
    QTest::newRow("string as integer") << QStringLiteral("string") << QByteArray("7");
    QTest::newRow("list not json") << QStringLiteral("list") << QByteArray("'第二章,第三章'");
    QTest::newRow("list an object") << QStringLiteral("list") << QByteArray("'{\"a\":\"b\"}'");
    QTest::newRow("list of numbers") << QStringLiteral("list") << QByteArray("'[1,2]'");
    QTest::newRow("list as integer") << QStringLiteral("list") << QByteArray("3");
}

void SettingsTest::storedValuesThatDoNotFitReadAsDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, stored);
    QTemporaryDir dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    // Edited by hand with an SQLite tool.
    const QByteArray key = seen(companion.settings(), kind).key.toLatin1();
    QVERIFY(exec(companion.handle(), "INSERT INTO settings(key, value) VALUES ('" + key + "', " + stored + ")"));
    companion.settings().reload();
    const KindSeen afterEdit = seen(companion.settings(), kind);
    QCOMPARE(afterEdit.value, afterEdit.fallback);
    QVERIFY(companion.settings().readFailure().isEmpty());
}

void SettingsTest::refusedValuesWriteNothing()
{
    QTemporaryDir dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    SettingsStore &settings = companion.settings();
    QVERIFY(settings.set(kWidth, 200).ok());

    const Result<> refused = settings.set(kWidth, 5000);
    QVERIFY(!refused.ok());
    QCOMPARE(refused.message(), QStringLiteral("设置未能保存：“test/width”的值无效"));
    QCOMPARE(settings.value(kWidth), 200);

    // With a refused value among them, none of the changes is written.
    const Result<> mixed = settings.apply(SettingChanges().set(kTitle, QStringLiteral("新书")).set(kWidth, 1));
    QVERIFY(!mixed.ok());
    QCOMPARE(settings.value(kTitle), kTitle.defaultValue());
    QCOMPARE(SettingsStore(companion.handle()).value(kTitle), kTitle.defaultValue());
    QCOMPARE(SettingsStore(companion.handle()).value(kWidth), 200);
}

void SettingsTest::daySettingsMoveFromTheirOldTable_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<DaySettings>("expected");
    QTest::newRow("all three chosen") << QByteArray("('goal', 2500), ('day_start_hour', 0), ('count_punctuation', 0)")
                                      << DaySettings{2500, 0, false};
    QTest::newRow("only the goal") << QByteArray("('goal', 6000)") << DaySettings{6000, 4, true};
    QTest::newRow("none") << QByteArray() << DaySettings{};
    // An hour edited out of range falls back as before; a name the program never wrote is not carried over.
    QTest::newRow("out of range and unknown")
        << QByteArray("('goal', 3000), ('day_start_hour', 99), ('font', 12)") << DaySettings{3000, 4, true};
}

void SettingsTest::daySettingsMoveFromTheirOldTable()
{
    QFETCH(QByteArray, rows);
    QFETCH(DaySettings, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("写作记录.db"));
    QVERIFY(writeVersionTwoFile(path, rows));

    CompanionDatabase companion;
    QVERIFY(companion.open(path));
    QCOMPARE(companion.takeMessage(), QString()); // brought up to date, not set aside
    QCOMPARE(companion.schemaVersion(), int(companionMigrations().size()));
    QCOMPARE(DayFiguresStore(&companion).settings(), expected);
    QCOMPARE(DayFiguresStore(companion.handle()).settings(), expected);
    QCOMPARE(companion.settings().value(kDailyGoal), expected.goal);
    QCOMPARE(queryText(companion.handle(), "SELECT count(*) FROM sqlite_schema WHERE name = 'day_settings'"),
             QStringLiteral("0"));
    QCOMPARE(queryText(companion.handle(), "SELECT count(*) FROM settings WHERE key NOT LIKE 'days/%'"),
             QStringLiteral("0"));
    // The days themselves are untouched.
    QCOMPARE(DayFiguresStore(&companion).day(QDate(2026, 3, 10))->netChars, 1234);
}

void SettingsTest::publishingAndExportSettingsMoveIn_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<PublishSettings>("publish");
    QTest::addColumn<QStringList>("exportChoices"); // title, author, format, encoding, line ends, layout

    const QByteArray exportTable = "CREATE TABLE export_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);";
    PublishSettings chosen;
    chosen.layout = {false, true, false, LayoutSettings::Indent::TwoFullWidthSpaces, false};
    chosen.check = {500, 1000, 8000, {QStringLiteral("哈哈"), QStringLiteral("嘿嘿")}};
    QTest::newRow("everything chosen")
        << QByteArray("INSERT INTO publish_settings VALUES ('layout.tidy_paragraphs', '0'),"
                      " ('layout.full_width_punctuation', '1'), ('layout.ellipses_and_dashes', '0'),"
                      " ('layout.indent', 'full_width'), ('layout.empty_line_between', '0'),"
                      " ('check.paragraph_limit', '500'), ('check.min_chars', '1000'), ('check.max_chars', '8000'),"
                      " ('check.repeat_allow_list', '哈哈' || char(10) || char(10) || '嘿嘿' || char(10));")
               + exportTable
               + "INSERT INTO export_settings VALUES ('title', '红楼梦'), ('author', '曹雪芹'), ('format', 'txt'),"
                 " ('encoding', 'gb18030'), ('line_ends', 'lf'), ('layout', '1');"
        << chosen
        << QStringList{QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), QStringLiteral("txt"), QStringLiteral("gb18030"),
                       QStringLiteral("lf"), QStringLiteral("1")};

    // Never exported, never set: the defaults, and no export table to begin with.
    QTest::newRow("nothing stored") << QByteArray() << PublishSettings{}
                                    << QStringList{QString(), QString(), QStringLiteral("epub"), QStringLiteral("utf-8-bom"),
                                                   QStringLiteral("crlf"), QStringLiteral("0")};

    // Values the old readers refused read as the defaults still; an emptied list stays empty.
    PublishSettings refused;
    refused.check.repeatAllowList = {};
    QTest::newRow("edited by hand")
        << QByteArray("INSERT INTO publish_settings VALUES ('layout.indent', 'tabs'), ('check.paragraph_limit', 'abc'),"
                      " ('check.min_chars', '-5'), ('check.max_chars', '99999999999'), ('check.repeat_allow_list', '');")
               + exportTable + "INSERT INTO export_settings VALUES ('format', 'pdf'), ('encoding', 'big5');"
        << refused
        << QStringList{QString(), QString(), QStringLiteral("epub"), QStringLiteral("utf-8-bom"), QStringLiteral("crlf"),
                       QStringLiteral("0")};
}

void SettingsTest::publishingAndExportSettingsMoveIn()
{
    QFETCH(QByteArray, rows);
    QFETCH(PublishSettings, publish);
    QFETCH(QStringList, exportChoices);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("写作记录.db"));
    QVERIFY(writeFileBeforeSettingsMove(path, rows));
    // What the read-only command line sees in a file the program has not brought up to date yet.
    {
        sqlite3 *before = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &before, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(PublishSettingsStore(before).settings(), publish);
        sqlite3_close(before);
    }

    CompanionDatabase companion;
    QVERIFY(companion.open(path));
    QCOMPARE(companion.takeMessage(), QString()); // brought up to date, not set aside
    QCOMPARE(companion.schemaVersion(), int(companionMigrations().size()));
    QCOMPARE(PublishSettingsStore(companion.handle()).settings(), publish);
    const ExportChoices choices = ExportSettings(companion.handle()).load();
    QCOMPARE((QStringList{choices.title, choices.author, fileSuffix(choices.format), nameOf(choices.encoding),
                          nameOf(choices.lineEnds), choices.layOut ? QStringLiteral("1") : QStringLiteral("0")}),
             exportChoices);
    QCOMPARE(queryText(companion.handle(),
                       "SELECT count(*) FROM sqlite_schema WHERE name IN ('publish_settings', 'export_settings')"),
             QStringLiteral("0"));

    // And they go on from there: a change is written and read back.
    PublishSettings changed = publish;
    changed.check.minChars = 3000;
    changed.layout.indent = LayoutSettings::Indent::None;
    QVERIFY(PublishSettingsStore(companion.handle()).save(changed).ok());
    QCOMPARE(PublishSettingsStore(companion.handle()).settings(), changed);
    ExportChoices again = choices;
    again.title = QStringLiteral("三国演义");
    again.format = ExportFormat::Docx;
    QVERIFY(ExportSettings(companion.handle()).save(again).ok());
    QCOMPARE(ExportSettings(companion.handle()).load().title, QStringLiteral("三国演义"));
    QCOMPARE(ExportSettings(companion.handle()).load().format, ExportFormat::Docx);
}

void SettingsTest::closedOrDamagedFileGivesDefaults()
{
    // No file at all: defaults, and a write says why it failed.
    CompanionDatabase closed;
    QCOMPARE(closed.settings().value(kWidth), 80);
    QCOMPARE(closed.settings().value(kRecent), kRecent.defaultValue());
    QVERIFY(!closed.settings().readFailure().isEmpty());
    const Result<> notOpen = closed.settings().set(kWidth, 100);
    QCOMPARE(notOpen.message(), QStringLiteral("设置未能保存：写作记录没有打开"));
    QCOMPARE(DayFiguresStore(&closed).settings(), DaySettings{});
    QVERIFY(!DayFiguresStore(&closed).saveSettings(DaySettings{3000, 5, false}).ok());

    // A file that is not a database is set aside; the fresh one has the defaults.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("写作记录.db"));
    {
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, '\x5a'));
    }
    CompanionDatabase companion;
    QVERIFY(companion.open(path));
    QVERIFY(companion.takeMessage().contains(QStringLiteral("已损坏")));
    QCOMPARE(companion.settings().value(kWidth), 80);
    QCOMPARE(DayFiguresStore(&companion).settings(), DaySettings{});

    // A settings table taken away by hand: defaults, the reason, and a write that fails with it.
    QVERIFY(exec(companion.handle(), "DROP TABLE settings"));
    companion.settings().reload();
    QCOMPARE(companion.settings().value(kWrap), true);
    QVERIFY(companion.settings().readFailure().contains(QStringLiteral("settings")));
    const Result<> noTable = companion.settings().set(kWrap, false);
    QVERIFY(!noTable.ok());
    QVERIFY2(noTable.message().startsWith(QStringLiteral("设置未能保存：")), qPrintable(noTable.message()));
    QVERIFY(noTable.message().contains(QStringLiteral("settings")));
}

void SettingsTest::lockedFileFailsClearlyAndKeepsTheValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("写作记录.db"));
    CompanionDatabase companion;
    QVERIFY(companion.open(path));
    QVERIFY(companion.settings().set(kWidth, 100).ok());

    // Another connection (an SQLite tool left open in a transaction) holds the write lock.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    QVERIFY(exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings VALUES ('test/width', 300)"));
    const Result<> locked = companion.settings().set(kWidth, 150);
    QVERIFY(!locked.ok());
    QVERIFY2(locked.message().startsWith(QStringLiteral("设置未能保存：")), qPrintable(locked.message()));
    QVERIFY(locked.message().contains(QStringLiteral("locked")));
    QCOMPARE(companion.settings().failedCode() & 0xff, SQLITE_BUSY);
    QCOMPARE(companion.settings().value(kWidth), 100);

    QVERIFY(exec(other, "ROLLBACK"));
    sqlite3_close(other);
    QVERIFY(companion.settings().set(kWidth, 150).ok());
    QCOMPARE(companion.settings().failedCode(), 0);
    QCOMPARE(SettingsStore(companion.handle()).value(kWidth), 150);
}

void SettingsTest::freshFileInPlaceReadsItsOwnSettings()
{
    QTemporaryDir dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.filePath(QStringLiteral("写作记录.db"))));
    QVERIFY(companion.settings().set(kTitle, QStringLiteral("旧书")).ok());
    QCOMPARE(companion.settings().value(kTitle), QStringLiteral("旧书"));

    // A write found the file damaged: it is set aside and a fresh one started, without the old values.
    QVERIFY(companion.recoverFromWriteFailure(SQLITE_CORRUPT));
    QCOMPARE(companion.settings().value(kTitle), kTitle.defaultValue());
    QVERIFY(companion.settings().set(kTitle, QStringLiteral("新书")).ok());

    // Another file opened on the same object reads its own.
    QVERIFY(companion.open(dir.filePath(QStringLiteral("另一个.db"))));
    QCOMPARE(companion.settings().value(kTitle), kTitle.defaultValue());
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
