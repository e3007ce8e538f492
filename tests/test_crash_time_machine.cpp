// The real program killed while it takes versions and backs the databases up: both databases and
// every finished backup stay sound, no committed version is lost, and a kill never makes the
// companion file look damaged.
#include "database_checks.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "storage/data_paths.h"
#include "storage/sqlite_statement.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

using namespace aurvane;

namespace {
qint64 storedVersionCount()
{
    sqlite3 *db = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(QFile::encodeName(paths::companionDatabase()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        SqliteStatement select(db, "SELECT COUNT(*) FROM versions");
        if (select.next())
            count = select.integer(0);
    }
    sqlite3_close(db);
    return count;
}
} // namespace

class CrashTimeMachineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWhileTakingVersionsAndBackingUp();
};

void CrashTimeMachineTest::killedWhileTakingVersionsAndBackingUp()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}, {QStringLiteral("第二章"), {}}});
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    QTemporaryDir logs;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random seed %u", seed);

    qint64 committed = 0; // versions the program reported stored, over every run
    int backupsChecked = 0;
    for (int round = 0; round < 16; ++round) {
        const QString logPath = logs.filePath(QStringLiteral("storm-%1.log").arg(round));
        QProcess program;
        test::startProgram(program, dir.path(), {{QStringLiteral("AURVANE_TEST_VERSION_STORM"), logPath},
                                                 {QStringLiteral("AURVANE_TEST_MESSAGES"), logs.filePath(QStringLiteral("boxes.log"))}});
        QVERIFY2(program.state() == QProcess::Running, qPrintable(program.errorString()));
        QVERIFY2(QTest::qWaitFor([&] { return test::readLogLines(logPath).contains(QStringLiteral("S")); }, 15000),
                 "the writing window never came up");
        QTest::qWait(30 + int(random.bounded(600)));
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));

        committed += test::readLogLines(logPath).count(QStringLiteral("V"));
        QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
        QCOMPARE(test::integrityCheck(paths::companionDatabase()), QStringLiteral("ok"));
        // Committed before the kill means kept (the first start of the day adds its own).
        QVERIFY2(storedVersionCount() >= committed,
                 qPrintable(QStringLiteral("round %1: %2 versions stored, %3 reported").arg(round).arg(storedVersionCount()).arg(committed)));
        const QStringList data = QDir(dir.file(QStringLiteral("小说数据"))).entryList(QDir::Files);
        for (const QString &name : data)
            QVERIFY2(!name.contains(u"已损坏"), qPrintable(name));
        // Every backup under its final name is whole; a cut-off one (and its journal) carries ".part".
        const QDir backups(paths::databaseBackupFolder());
        for (const QString &name : backups.entryList(QDir::Files)) {
            if (name.contains(QStringLiteral(".part")))
                continue;
            QVERIFY2(test::integrityCheck(backups.filePath(name)) == u"ok", qPrintable(name));
            ++backupsChecked;
        }
    }
    qInfo("versions reported stored: %lld, backup files checked: %d", committed, backupsChecked);
    QVERIFY(committed > 0);
    QVERIFY(backupsChecked > 0);
}

QTEST_MAIN(CrashTimeMachineTest)
#include "test_crash_time_machine.moc"
