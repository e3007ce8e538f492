// The backup when the program closes: the dated copy of the auto-save file, the chapter copies and the
// copies of both databases.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "platform/record_database.h"
#include "platform/gui/message_box.h"
#include "program_dir_fixture.h"
#include "shell/exit_backup_step.h"
#include "storage/data_paths.h"
#include "storage/exit_backup.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>

using namespace aurvane;

namespace {
// A fixed moment makes the file names predictable. The single-digit hour and second check the zero
// padding: 9:30:05 becomes 09-30-05.
const QDateTime kMoment(QDate(2026, 12, 13), QTime(9, 30, 5));
const QString kDatedName = QStringLiteral("2026-12-13 09-30-05【备份】.txt");
const QString kAutoSave = QStringLiteral("自动保存/自动保存文件【勿删】.txt");

QStringList filesIn(const test::ProgramDirFixture &dir, const QString &folder)
{
    // Hidden entries and folders are listed too, so a leftover of any kind breaks the exact
    // comparisons. A folder that does not exist gives an empty list, just like an empty one.
    return QDir(dir.file(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Chapter files, a file that is no chapter, and an older backup.
void writeChapters(const test::ProgramDirFixture &dir)
{
    // The older backup of this chapter is longer than the new text, so a copy that wrote over it
    // without truncating would leave a tail behind.
    dir.write(QStringLiteral("小说文件/第一章.txt"), "new one");
    dir.write(QStringLiteral("小说文件/第二章.TXT"), "two");
    dir.write(QStringLiteral("小说文件/笔记.md"), "notes");
    // A folder whose name ends like a chapter file; it must not turn up among the copies.
    QVERIFY(QDir().mkpath(dir.file(QStringLiteral("小说文件/卷一.txt"))));
    dir.write(QStringLiteral("小说文件备份/第一章.txt"), "old one, longer");
    dir.write(QStringLiteral("小说文件备份/删掉的章.txt"), "gone from the chapters");
}
} // namespace

// runExitBackup takes a moment and no folder, so the ProgramDirFixture has to be set up before the
// call. The first tests look at its Result and the files on disk, the last two at the message box
// of the step around it.
class ExitBackupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void datedNames();
    void copiesEverything_data();
    void copiesEverything();
    void noAutoSaveFile();
    void twiceInOneSecond();
    void unchangedCopiesStay();
    void databasesAreCopiedToo();
    void failures_data();
    void failures();
    void stepShowsSuccess();
    void stepShowsFailure();
};

void ExitBackupTest::datedNames()
{
    QCOMPARE(datedBackupName(kMoment), kDatedName);
    QCOMPARE(datedBackupName(kMoment, 2), QStringLiteral("2026-12-13 09-30-05 (2)【备份】.txt"));
    // These are the characters Windows forbids in file names; the time is therefore written with
    // hyphens instead of colons.
    for (const QChar ch : datedBackupName(kMoment, 3))
        QVERIFY(!QStringView(u"\\/:*?\"<>|").contains(ch));
}

void ExitBackupTest::copiesEverything_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QByteArray>("autoSaved");
    // The first bytes are not valid UTF-8 and a CR LF follows, so a copy that went through decoded
    // text would not come out the same.
    QTest::newRow("plain folder") << QString() << QByteArray("\xd5\xc2\r\n    text");
    // A space and an ampersand have a meaning in a shell command, so this row would catch paths
    // passed through one without quoting.
    QTest::newRow("space and ampersand in the folder") << QStringLiteral("我的 小说 & 备份") << QByteArray("abc");
    // An empty file is still a file: it gets its dated copy, unlike the missing file in
    // noAutoSaveFile.
    QTest::newRow("empty auto-save file") << QString() << QByteArray();
}

void ExitBackupTest::copiesEverything()
{
    QFETCH(QString, subfolder);
    QFETCH(QByteArray, autoSaved);
    test::ProgramDirFixture dir(subfolder);
    dir.createFolders();
    dir.write(kAutoSave, autoSaved);
    writeChapters(dir);

    const Result<QString> result = runExitBackup(kMoment);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(result.value(), QStringLiteral("自动保存文件备份成功"));
    QCOMPARE(filesIn(dir, QStringLiteral("自动保存备份")), QStringList{kDatedName});
    QCOMPARE(dir.read(QStringLiteral("自动保存备份/") + kDatedName), autoSaved);
    // The exact list shows three things at once: the upper-case ending counts as a chapter, the
    // notes and the folder do not, and a backup whose chapter is gone is kept.
    QCOMPARE(filesIn(dir, QStringLiteral("小说文件备份")),
             (QStringList{u"删掉的章.txt"_qs, u"第一章.txt"_qs, u"第二章.TXT"_qs}));
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/第一章.txt")), QByteArray("new one"));
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/第二章.TXT")), QByteArray("two"));
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/删掉的章.txt")), QByteArray("gone from the chapters"));
    // The copies are made in place: no batch file, nothing left in the program folder.
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("复制文件.bat"))));
}

void ExitBackupTest::noAutoSaveFile()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    writeChapters(dir);
    const Result<QString> result = runExitBackup(kMoment);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(result.value(), QStringLiteral("自动保存文件备份成功"));
    QVERIFY(filesIn(dir, QStringLiteral("自动保存备份")).isEmpty());
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/第一章.txt")), QByteArray("new one"));

    // Not even the folders: nothing to copy is no failure.
    test::ProgramDirFixture bare;
    QVERIFY(runExitBackup(kMoment));
}

void ExitBackupTest::twiceInOneSecond()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    dir.write(kAutoSave, "first");
    QVERIFY(runExitBackup(kMoment));
    dir.write(kAutoSave, "second");
    QVERIFY(runExitBackup(kMoment));
    const QString second = datedBackupName(kMoment, 2);
    // The numbered name sorts first because the space before its bracket comes before 【.
    QCOMPARE(filesIn(dir, QStringLiteral("自动保存备份")), (QStringList{second, kDatedName}));
    QCOMPARE(dir.read(QStringLiteral("自动保存备份/") + kDatedName), QByteArray("first"));
    QCOMPARE(dir.read(QStringLiteral("自动保存备份/") + second), QByteArray("second"));
}

void ExitBackupTest::unchangedCopiesStay()
{
    test::ProgramDirFixture dir;
    writeChapters(dir);
    QVERIFY(runExitBackup(kMoment));
    // Mark both copies as old: only the one whose chapter changed may be written again.
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    for (const QString &name : {QStringLiteral("第一章.txt"), QStringLiteral("第二章.TXT")}) {
        // Changing the file time needs an open file, and ReadWrite opens it without emptying it.
        QFile copy(dir.file(QStringLiteral("小说文件备份/") + name));
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Both texts are seven bytes long, so comparing sizes alone would take the chapter for
    // unchanged.
    dir.write(QStringLiteral("小说文件/第一章.txt"), "new two"); // same length, other bytes
    QVERIFY(runExitBackup(kMoment.addSecs(1)));
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/第一章.txt")), QByteArray("new two"));
    // The time set above survives only if the second run left this copy alone.
    QCOMPARE(QFileInfo(dir.file(QStringLiteral("小说文件备份/第二章.TXT"))).lastModified(), old);
    QCOMPARE(filesIn(dir, QStringLiteral("小说文件备份")),
             (QStringList{QStringLiteral("删掉的章.txt"), QStringLiteral("第一章.txt"), QStringLiteral("第二章.TXT")}));
}

void ExitBackupTest::databasesAreCopiedToo()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
    dir.write(kAutoSave, "saved");
    QVERIFY(runExitBackup(kMoment));
    QCOMPARE(filesIn(dir, QStringLiteral("小说数据备份")), QStringList{QStringLiteral("2026-12-13 09-30-05 data.edb")});
    // Existing under the right name is not enough: the copy must also pass a database integrity
    // check.
    QCOMPARE(test::integrityCheck(dir.file(QStringLiteral("小说数据备份/2026-12-13 09-30-05 data.edb"))),
             QStringLiteral("ok"));
}

void ExitBackupTest::failures_data()
{
    QTest::addColumn<QString>("obstacle");   // made a folder (or, for a folder, a file) to block a copy
    QTest::addColumn<QString>("named");      // what the message has to name
    QTest::addColumn<QString>("stillCopied"); // a copy that must be made anyway
    QTest::newRow("chapter backup folder is a file")
        << QStringLiteral("小说文件备份") << QStringLiteral("小说文件备份") << QStringLiteral("自动保存备份/") + kDatedName;
    // The ending slash makes the obstacle a folder, standing exactly where the copy of the first
    // chapter must go. The second chapter shows that one blocked file does not stop its
    // neighbours.
    QTest::newRow("folder in the way of one chapter")
        << QStringLiteral("小说文件备份/第一章.txt/") << QStringLiteral("小说文件备份/第一章.txt")
        << QStringLiteral("小说文件备份/第二章.TXT");
    QTest::newRow("auto-save backup folder is a file")
        << QStringLiteral("自动保存备份") << QStringLiteral("自动保存备份") << QStringLiteral("小说文件备份/第一章.txt");
    QTest::newRow("database backup folder is a file")
        << QStringLiteral("小说数据备份") << QStringLiteral("小说数据备份") << QStringLiteral("小说文件备份/第一章.txt");
}

void ExitBackupTest::failures()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, named);
    QFETCH(QString, stillCopied);
    test::ProgramDirFixture dir;
    dir.write(kAutoSave, "saved");
    dir.write(QStringLiteral("小说文件/第一章.txt"), "one");
    dir.write(QStringLiteral("小说文件/第二章.TXT"), "two");
    QVERIFY(QDir().mkpath(dir.file(QStringLiteral("小说数据"))));
    // Without a chapter database there would be nothing to copy, and the row with the blocked
    // database folder could not fail.
    QVERIFY(RecordDatabase::create(paths::chapterDatabase(), {QStringLiteral("第一章")}));
    if (obstacle.endsWith(u'/'))
        QVERIFY(QDir().mkpath(dir.file(obstacle)));
    else
        dir.write(obstacle, "not a folder");
    // Made for the two rows that block another folder. In the first row a file already has this
    // name, and in the second the obstacle's path has created it.
    if (!named.startsWith(u"小说文件备份"))
        QVERIFY(QDir().mkpath(dir.file(QStringLiteral("小说文件备份"))));

    const Result<QString> result = runExitBackup(kMoment);
    QVERIFY(!result.ok());
    QVERIFY(!result.message().contains(u"成功"));
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(dir.file(named))), qPrintable(result.message()));
    // One failure must not end the backup: a copy that the obstacle does not touch is still made.
    QVERIFY2(QFileInfo(dir.file(stillCopied)).isFile(), qPrintable(stillCopied));
}

void ExitBackupTest::stepShowsSuccess()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    dir.write(kAutoSave, "saved");
    // The watcher comes first because the step shows its box before it returns.
    test::MessageBoxWatcher watcher;
    runExitBackupStep(nullptr);
    QVERIFY(watcher.waitForBoxes(1));
    const auto &box = watcher.seen().first();
    QCOMPARE(box.text, QStringLiteral("自动保存文件备份成功"));
    QCOMPARE(box.caption, defaultMessageCaption());
    QCOMPARE(box.icon, int(QMessageBox::NoIcon));
    QCOMPARE(box.buttonCount, 1);
    // The step takes no moment from the test, so the dated name is unknown here and the number of
    // files is checked instead.
    QCOMPARE(filesIn(dir, QStringLiteral("自动保存备份")).size(), 1);
}

void ExitBackupTest::stepShowsFailure()
{
    test::ProgramDirFixture dir;
    dir.write(kAutoSave, "saved");
    // A file in place of the backup folder makes the copy fail, and the box must then name that
    // path and carry the warning icon.
    dir.write(QStringLiteral("自动保存备份"), "not a folder");
    test::MessageBoxWatcher watcher;
    runExitBackupStep(nullptr);
    QVERIFY(watcher.waitForBoxes(1));
    const auto &box = watcher.seen().first();
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(dir.file(QStringLiteral("自动保存备份")))), qPrintable(box.text));
    QCOMPARE(box.icon, int(QMessageBox::Warning));
}

QTEST_MAIN(ExitBackupTest)
#include "test_exit_backup.moc"
