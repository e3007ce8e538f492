// Online backups of data.edb and 写作记录.db into 小说数据备份, their keeping rule, and reading a
// backup back without changing it.
#include "database_checks.h"
#include "program_dir_fixture.h"
#include "storage/backup_reader.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/database_backup.h"
#include "storage/time_machine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace aurvane;

namespace {
QStringList backupFiles()
{
    return QDir(paths::databaseBackupFolder()).entryList(QDir::Files, QDir::Name);
}

QList<BackupSet> setsAt(const QList<QDateTime> &moments)
{
    QList<BackupSet> sets;
    for (const QDateTime &moment : moments)
        sets.append({moment, moment.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")), {}, {}});
    return sets;
}

// What happened to the names in one folder, in order, as the kernel reports it: "created <name>",
// "written <name>", "renamed <from> -> <to>".
class FolderEvents
{
public:
    explicit FolderEvents(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isWatching() const { return m_fd >= 0; }

    QStringList take()
    {
        QStringList events;
        QHash<quint32, QString> movedFrom; // by the cookie that pairs the two halves of a rename
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & IN_CREATE)
                    events.append(QStringLiteral("created ") + name);
                if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))
                    events.append(QStringLiteral("written ") + name);
                if (event->mask & IN_MOVED_FROM)
                    movedFrom.insert(event->cookie, name);
                if (event->mask & IN_MOVED_TO)
                    events.append(QStringLiteral("renamed %1 -> %2").arg(movedFrom.take(event->cookie), name));
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};
} // namespace

class DatabaseBackupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void backupCopiesBothDatabasesWhileTheyAreOpen();
    void aBackupGetsItsNameOnlyWhenWhole();
    void keepingRule_data();
    void keepingRule();
    void manyBackupsKeepTheLastThirtyAndTheFirstOfEachMonth();
    void aBackupIsReadWithoutChangingIt();
    void failureNamesTheFile();
};

void DatabaseBackupTest::backupCopiesBothDatabasesWhileTheyAreOpen()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("第一章的正文")}, {QStringLiteral("第二章"), {}}});
    // Both files open and written, as while the program runs.
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    QVERIFY(book.select(1));
    QVERIFY(book.update(QStringLiteral("第二章"), QStringLiteral("只在日志里的一句")));
    TimeMachine machine;
    QVERIFY(machine.open());
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), QStringLiteral("第一章的正文"), VersionReason::Daily));

    const QDateTime moment(QDate(2026, 12, 13), QTime(9, 30, 5));
    const Result<> result = backUpDatabases(moment);
    QVERIFY2(result, qPrintable(result.message()));
    QCOMPARE(backupFiles(), (QStringList{QStringLiteral("2026-12-13 09-30-05 data.edb"),
                                         QStringLiteral("2026-12-13 09-30-05 写作记录.db")}));
    const QString folder = paths::databaseBackupFolder() + u'/';
    QCOMPARE(test::integrityCheck(folder + QStringLiteral("2026-12-13 09-30-05 data.edb")), QStringLiteral("ok"));
    QCOMPARE(test::integrityCheck(folder + QStringLiteral("2026-12-13 09-30-05 写作记录.db")), QStringLiteral("ok"));
    QVERIFY(hasDatabaseBackupOn(moment.date()));
    QVERIFY(!hasDatabaseBackupOn(moment.date().addDays(1)));

    // The copy holds the write still in the log, and the same second again gives a second set.
    const QList<BackedUpChapter> chapters =
        readBackupChapters(folder + QStringLiteral("2026-12-13 09-30-05 data.edb")).value();
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters[1].text, QStringLiteral("只在日志里的一句"));
    QVERIFY(backUpDatabases(moment));
    QVERIFY(backupFiles().contains(QStringLiteral("2026-12-13 09-30-05 (2) data.edb")));
    QCOMPARE(listDatabaseBackups().size(), 2);
    QCOMPARE(listDatabaseBackups().first().key, QStringLiteral("2026-12-13 09-30-05 (2)"));
}

void DatabaseBackupTest::aBackupGetsItsNameOnlyWhenWhole()
{
    // A copy cut off by a kill must never sit under a backup's name: it is written as ".part" and
    // renamed once whole, so the final name is never created or written to.
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("第一章的正文")}});
    TimeMachine machine;
    QVERIFY(machine.open());
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), QStringLiteral("第一章的正文"), VersionReason::Daily));
    QVERIFY(QDir().mkpath(paths::databaseBackupFolder()));
    FolderEvents events(paths::databaseBackupFolder());
    QVERIFY(events.isWatching());

    QVERIFY(backUpDatabases(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 5))));
    const QStringList happened = events.take();
    const QStringList finalNames{QStringLiteral("2026-12-13 09-30-05 data.edb"),
                                 QStringLiteral("2026-12-13 09-30-05 写作记录.db")};
    QCOMPARE(backupFiles(), finalNames);
    for (const QString &name : finalNames) {
        QVERIFY2(happened.contains(QStringLiteral("renamed %1.part -> %1").arg(name)), qPrintable(happened.join(u'\n')));
        QVERIFY2(!happened.contains(QStringLiteral("created ") + name), qPrintable(happened.join(u'\n')));
        QVERIFY2(!happened.contains(QStringLiteral("written ") + name), qPrintable(happened.join(u'\n')));
    }
}

void DatabaseBackupTest::keepingRule_data()
{
    QTest::addColumn<QList<QDateTime>>("moments");
    QTest::addColumn<QStringList>("removed");
    const QDateTime start(QDate(2026, 1, 31), QTime(22, 0));
    QList<QDateTime> daily;
    for (int i = 0; i < 33; ++i)
        daily.append(start.addDays(i));
    // 33 daily sets from Jan 31: the three oldest fall out of the last 30; Jan 31 and Feb 1 are the
    // first of their months and stay, Feb 2 goes.
    QTest::newRow("33 days") << daily << QStringList{QStringLiteral("2026-02-02 22-00-00")};
    QTest::newRow("30 sets keep all") << daily.mid(0, 30) << QStringList{};
    // A month is a month of one year: March 2026 keeps its own first set beside the one of March 2025.
    QList<QDateTime> twoMarches{QDateTime(QDate(2025, 3, 10), QTime(20, 0))};
    for (int i = 0; i < 33; ++i)
        twoMarches.append(QDateTime(QDate(2026, 3, 1), QTime(20, 0)).addDays(i));
    QTest::newRow("the same month a year later")
        << twoMarches << QStringList{QStringLiteral("2026-03-02 20-00-00"), QStringLiteral("2026-03-03 20-00-00")};
}

void DatabaseBackupTest::keepingRule()
{
    QFETCH(QList<QDateTime>, moments);
    QFETCH(QStringList, removed);
    QCOMPARE(backupSetsToRemove(setsAt(moments)), removed);
}

void DatabaseBackupTest::manyBackupsKeepTheLastThirtyAndTheFirstOfEachMonth()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
    TimeMachine machine;
    QVERIFY(machine.open());
    // Two a day (start and exit) for 75 days.
    const QDateTime start(QDate(2026, 1, 10), QTime(8, 0));
    for (int day = 0; day < 75; ++day) {
        QVERIFY(backUpDatabases(start.addDays(day)));
        QVERIFY(backUpDatabases(start.addDays(day).addSecs(8 * 3600)));
    }
    const QList<BackupSet> sets = listDatabaseBackups();
    QStringList keys;
    for (const BackupSet &set : sets) {
        keys.append(set.key);
        QVERIFY(!set.chapterFile.isEmpty() && !set.historyFile.isEmpty());
    }
    // The first of January, February and March (the last 30 lie in March), and the last 30.
    QCOMPARE(sets.size(), 33);
    QVERIFY(keys.contains(QStringLiteral("2026-01-10 08-00-00")));
    QVERIFY(keys.contains(QStringLiteral("2026-02-01 08-00-00")));
    QVERIFY(keys.contains(QStringLiteral("2026-03-01 08-00-00")));
    QCOMPARE(keys.first(), start.addDays(74).addSecs(8 * 3600).toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    QCOMPARE(backupFiles().size(), 66);
}

void DatabaseBackupTest::aBackupIsReadWithoutChangingIt()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文\n第二段")}, {QStringLiteral("乙"), QStringLiteral("乙的正文")}});
    QVERIFY(backUpDatabases(QDateTime(QDate(2026, 5, 1), QTime(7, 0))));
    const QString file = listDatabaseBackups().first().chapterFile;
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    const QByteArray before = dir.read(QDir(dir.path()).relativeFilePath(file));
    const Result<QList<BackedUpChapter>> read = readBackupChapters(file);
    QVERIFY2(read, qPrintable(read.message()));
    const QList<BackedUpChapter> chapters = read.value();
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters[0].name, QStringLiteral("甲"));
    QCOMPARE(chapters[0].text, QStringLiteral("甲的正文\n第二段"));
    QCOMPARE(dir.read(QDir(dir.path()).relativeFilePath(file)), before);
    QCOMPARE(QDir(paths::databaseBackupFolder()).entryList(QDir::Files).size(), 1); // no log beside it
}

void DatabaseBackupTest::failureNamesTheFile()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("正文")}});
    // The backup folder's name is taken by a file: nothing can be written into it.
    dir.write(QStringLiteral("小说数据备份"), QByteArray("挡路的文件"));
    const Result<> result = backUpDatabases(QDateTime(QDate(2026, 5, 1), QTime(7, 0)));
    QVERIFY(!result);
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(paths::databaseBackupFolder())),
             qPrintable(result.message()));
    const Result<QList<BackedUpChapter>> read = readBackupChapters(dir.file(QStringLiteral("没有这个文件.edb")));
    QVERIFY(!read);
    QVERIFY(read.message().contains(QStringLiteral("没有这个文件.edb")));
}

QTEST_GUILESS_MAIN(DatabaseBackupTest)
#include "test_database_backup.moc"
