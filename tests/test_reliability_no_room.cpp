// No room and no right: a full file system or a read-only folder under the program's feet. Nothing
// typed is lost, the files that were there stay intact, and what failed is said.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "pages/music_page.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "scoped_mount.h"
#include "scoped_no_override.h"
#include "shell/startup_sequence.h"
#include "startup_session.h"
#include "storage/data_paths.h"
#include "typing.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace aurvane;

namespace {
QString storedText()
{
    return fromDiskText(test::firstRecord(paths::chapterDatabase()).text);
}

// Fills the file system that holds `folder` with one file, to the last byte it takes.
QString fillUp(const QString &folder)
{
    const QString path = folder + QStringLiteral("/filler");
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    for (const qsizetype chunk : {qsizetype(65536), qsizetype(4096), qsizetype(64), qsizetype(1)}) {
        const QByteArray block(chunk, 'x');
        while (filler.write(block) == chunk) {
        }
    }
    return path;
}


// The real start-up on a program directory that holds one finished chapter and its backups.

void writeFinishedChapter(test::ProgramDirFixture &dir)
{
    dir.createDatabase({{QStringLiteral("第一章"), QString()}});
    dir.createFolders();
    dir.write(QStringLiteral("小说文件/第一章.txt"), toDiskText(u"第一章的旧正文"));
    dir.write(QStringLiteral("目录/章节目录.zj"), toDiskText(u"第一章\n"));
    dir.write(QStringLiteral("小说文件备份/第一章.txt"), toDiskText(u"上次备份的正文"));
    dir.write(QStringLiteral("自动保存备份/2026-01-01 00-00-00【备份】.txt"), toDiskText(u"上次的自动保存"));
}

// Takes the right (a read-only mount) or the room (a full tmpfs holding the same files) away from a
// folder of the program directory.
test::ScopedMount takeRoomAway(test::ProgramDirFixture &dir, const QString &folder, bool full)
{
    const QString target = dir.file(folder);
    if (!full)
        return test::ScopedMount::readOnly(target);
    const auto existing = test::snapshotTree(target);
    test::ScopedMount mount = test::ScopedMount::smallFileSystem(target, 64 * 1024);
    if (mount.isMounted()) {
        for (auto it = existing.begin(); it != existing.end(); ++it)
            dir.write(folder + u'/' + it.key(), it.value().content);
        fillUp(target);
    }
    return mount;
}

// Everything but the database and the auto-save, which change while the author types.
QMap<QString, test::FileState> quietFiles(const QString &root)
{
    QMap<QString, test::FileState> files = test::snapshotTree(root);
    files.removeIf([](const auto &entry) {
        return entry.key().startsWith(QStringLiteral("小说数据")) || entry.key().startsWith(QStringLiteral("自动保存/"));
    });
    return files;
}
// The red band over the count area that tells the author a write failed.
QLabel *writeNotice(const QWidget *window)
{
    return window->findChild<QLabel *>(QStringLiteral("写入提示"));
}

// The band shows `text` in red over the count, its tooltip names `file`.
bool showsFailure(const QWidget *window, const QString &text, const QString &file)
{
    const QLabel *notice = writeNotice(window);
    const QLabel *count = window->findChild<QLabel *>(QStringLiteral("透明标签2"));
    return notice && notice->isVisible() && notice->text() == text
        && notice->toolTip().contains(QDir::toNativeSeparators(file))
        && notice->palette().color(QPalette::Window) == QColor(255, 0, 0)
        && notice->geometry().contains(count->geometry().center());
}
} // namespace

class NoRoomTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chapterUpdateOnFullDiskKeepsTextAndRetries();
    void autoSaveOnFullDiskCatchesUpWhenRoomReturns();
    void autoSaveFolderGoneIsShownAndCleared();
    void atomicWriteOnFullDiskKeepsOldFile_data();
    void atomicWriteOnFullDiskKeepsOldFile();
    void chapterCompleteWithoutRoomKeepsFiles_data();
    void chapterCompleteWithoutRoomKeepsFiles();
    void exitBackupWithoutRoomKeepsFiles_data();
    void exitBackupWithoutRoomKeepsFiles();
    void unreadableSongListIsNotReplaced();
    void unreadableChapterDirectoryIsNotReplaced();
};

void NoRoomTest::chapterUpdateOnFullDiskKeepsTextAndRetries()
{
    test::ProgramDirFixture dir;
    const QString dataFolder = dir.file(QStringLiteral("小说数据"));
    QDir().mkpath(dataFolder);
    // Room for the chapter database and the companion database beside it (the daily figures), and
    // then for the text below once the filler is gone.
    auto disk = test::ScopedMount::smallFileSystem(dataFolder, 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("已经保存的开头。")}});

    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(ready.wait(5000));
    WritingWindow *window = startup.writingWindow();
    auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));

    const QString filler = fillUp(dataFolder);
    QVERIFY(!filler.isEmpty());
    // More text than the write-ahead log can find room for.
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, QStringLiteral("typed"));
    content->insertPlainText(QString(200000, QChar(u'满')));
    const QString onScreen = content->toPlainText();
    QVERIFY(test::waitForUpdateTicks(window, 3));
    QCOMPARE(content->toPlainText(), onScreen); // the text stays on screen
    QCOMPARE(storedText(), QStringLiteral("已经保存的开头。")); // the record keeps the last text that fitted
    QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
    // Said without a box, over the count area.
    QVERIFY(showsFailure(window, u"章节未能保存：磁盘空间不足"_qs, paths::chapterDatabase()));

    // Room again: the next tick stores everything, and the notice goes.
    QVERIFY(QFile::remove(filler));
    QVERIFY(QTest::qWaitFor([&] { return storedText() == onScreen; }, 3000));
    QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
    QVERIFY(QTest::qWaitFor([&] { return !writeNotice(window)->isVisible(); }, 1000));
}

// The auto-save on a full disk keeps its last whole version, and brings itself up to date once there
// is room again, also when the author has stopped typing by then.
void NoRoomTest::autoSaveOnFullDiskCatchesUpWhenRoomReturns()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头")}});
    dir.createFolders();
    const QString folder = dir.file(QStringLiteral("自动保存"));
    auto disk = test::ScopedMount::smallFileSystem(folder, 64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QByteArray old = toDiskText(u"上次的自动保存");
    dir.write(QStringLiteral("自动保存/自动保存文件【勿删】.txt"), old);
    const QString filler = fillUp(folder);

    test::StartupSession session;
    QVERIFY(session.start());
    session.content->moveCursor(QTextCursor::End);
    test::typeText(session.content, QStringLiteral("，接着写"));
    QVERIFY(test::waitForUpdateTicks(session.window, 2));
    QCOMPARE(dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt")), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("自动保存文件【勿删】.txt")}));
    QVERIFY(showsFailure(session.window, u"自动保存失败：磁盘空间不足"_qs, paths::autoSaveFile()));

    QVERIFY(QFile::remove(filler));
    QVERIFY(QTest::qWaitFor([&] { return dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt")) == toDiskText(u"开头，接着写"); }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return !writeNotice(session.window)->isVisible(); }, 1000));
}

// A failure that needs no mount: the auto-save folder taken away under the running program, then
// given back. Every retry fails the same way without a single box; the band goes with the first
// write that succeeds.
void NoRoomTest::autoSaveFolderGoneIsShownAndCleared()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头")}});
    test::StartupSession session;
    QVERIFY(session.start());
    QVERIFY(!writeNotice(session.window)->isVisible());
    test::MessageBoxWatcher boxes;
    const QString folder = dir.file(QStringLiteral("自动保存"));
    QVERIFY(QDir(folder).removeRecursively());

    session.content->moveCursor(QTextCursor::End);
    test::typeText(session.content, QStringLiteral("，接着写"));
    QVERIFY(QTest::qWaitFor(
        [&] { return showsFailure(session.window, u"自动保存失败：文件夹“自动保存”不存在"_qs, paths::autoSaveFile()); }, 3000));
    QVERIFY(test::waitForUpdateTicks(session.window, 3)); // retries meanwhile
    QVERIFY(boxes.seen().isEmpty());
    QCOMPARE(session.content->toPlainText(), QStringLiteral("开头，接着写"));

    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QTest::qWaitFor([&] { return !writeNotice(session.window)->isVisible(); }, 3000));
    QCOMPARE(dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt")), toDiskText(u"开头，接着写"));
    QVERIFY(writeNotice(session.window)->toolTip().isEmpty());
    QVERIFY(boxes.seen().isEmpty());
}

void NoRoomTest::atomicWriteOnFullDiskKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("a few bytes") << qsizetype(12);
    QTest::newRow("more than a write buffer") << qsizetype(100000);
}

// The one writer every file goes through, on a file system with no room left: it reports the failure
// and the file keeps its old content, whatever the size of the new one.
void NoRoomTest::atomicWriteOnFullDiskKeepsOldFile()
{
    QFETCH(qsizetype, size);
    QTemporaryDir folder;
    auto disk = test::ScopedMount::smallFileSystem(folder.path(), 64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = folder.filePath(QStringLiteral("章节目录.zj"));
    const QByteArray old = toDiskText(u"第一章\n");
    QVERIFY(writeFileAtomically(path, old));
    QVERIFY(!fillUp(folder.path()).isEmpty());

    const Result<> result = writeFileAtomically(path, QByteArray(size, 'n'));
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)), qPrintable(result.message()));
    QCOMPARE(readWholeFile(path), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("章节目录.zj")}));
}

void NoRoomTest::chapterCompleteWithoutRoomKeepsFiles_data()
{
    QTest::addColumn<QString>("folder");  // where the room or the right is missing
    QTest::addColumn<bool>("full");       // a full tmpfs; otherwise a read-only folder
    QTest::addColumn<QString>("caption"); // the box that reports it
    QTest::newRow("chapter folder read-only") << u"小说文件"_qs << false << u"章节保存失败"_qs;
    QTest::newRow("chapter folder full") << u"小说文件"_qs << true << u"章节保存失败"_qs;
    QTest::newRow("directory folder read-only") << u"目录"_qs << false << u"章节目录未更新"_qs;
    QTest::newRow("directory folder full") << u"目录"_qs << true << u"章节目录未更新"_qs;
}

// F10 where the chapter file or the directory cannot be written: a message says so, the chapter
// file and the directory that were there stay as they were, and no temporary file is left.
void NoRoomTest::chapterCompleteWithoutRoomKeepsFiles()
{
    QFETCH(QString, folder);
    QFETCH(bool, full);
    QFETCH(QString, caption);
    test::ProgramDirFixture dir;
    writeFinishedChapter(dir);
    const QString target = dir.file(folder);
    test::ScopedMount mount = takeRoomAway(dir, folder, full);
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.skipReason()));
    const auto before = quietFiles(dir.path());

    test::StartupSession session;
    QVERIFY(session.start());
    session.content->setPlainText(QString(20000, QChar(u'新')));
    test::MessageBoxWatcher boxes; // answers 是 to replacing the old 第一章.txt
    // The directory already lists 第一章 and is not rewritten for it: a new name needs the new line.
    const QString name = folder == u"目录" ? QStringLiteral("第二章") : QStringLiteral("第一章");
    session.completeChapter(name);
    QVERIFY(QTest::qWaitFor([&] {
        return std::any_of(boxes.seen().begin(), boxes.seen().end(), [&](const auto &box) { return box.caption == caption; });
    }, 5000));
    for (const auto &box : boxes.seen()) {
        if (box.caption == caption) {
            QCOMPARE(box.icon, int(QMessageBox::Warning));
            QVERIFY2(box.text.contains(QDir::toNativeSeparators(target)), qPrintable(box.text));
        }
    }
    if (folder == u"小说文件") {
        QVERIFY(!boxes.texts().contains(QStringLiteral("章节保存成功")));
        QVERIFY(session.window->findChild<QGroupBox *>(QStringLiteral("分组框1"))->isVisible());
        QVERIFY(quietFiles(dir.path()) == before);
    } else {
        auto after = quietFiles(dir.path());
        const QString written = QStringLiteral("小说文件/") + name + QStringLiteral(".txt");
        QCOMPARE(after.take(written).content, toDiskText(QString(20000, QChar(u'新'))));
        auto expected = before;
        expected.remove(written);
        QVERIFY(after == expected);
    }
    QCOMPARE(session.content->toPlainText(), QString(20000, QChar(u'新')));
}

void NoRoomTest::exitBackupWithoutRoomKeepsFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("full");
    QTest::newRow("chapter backups read-only") << u"小说文件备份"_qs << false;
    QTest::newRow("chapter backups full") << u"小说文件备份"_qs << true;
    QTest::newRow("auto-save backups read-only") << u"自动保存备份"_qs << false;
    QTest::newRow("auto-save backups full") << u"自动保存备份"_qs << true;
}

// Closing the program where a backup folder has no room or no right: the message says what was not
// backed up, and the backups made before stay intact.
void NoRoomTest::exitBackupWithoutRoomKeepsFiles()
{
    QFETCH(QString, folder);
    QFETCH(bool, full);
    test::ProgramDirFixture dir;
    writeFinishedChapter(dir);
    dir.write(QStringLiteral("小说文件/第一章.txt"), QByteArray(40000, 'x')); // larger than the room left
    const QString target = dir.file(folder);
    test::ScopedMount mount = takeRoomAway(dir, folder, full);
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.skipReason()));
    const auto backupsBefore = test::snapshotTree(target);

    test::StartupSession session;
    QVERIFY(session.start());
    test::typeText(session.content, QStringLiteral("要备份的自动保存"));
    // The typed text, not the empty chapter saved when the window opened: an empty copy needs no room.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(paths::autoSaveFile()).size() > 0; }, 2000));
    test::MessageBoxWatcher boxes;
    session.startup.mainWindow()->close();
    QVERIFY(boxes.waitForBoxes(1));
    const auto &box = boxes.seen().at(0);
    QCOMPARE(box.caption, QStringLiteral("备份未完成"));
    QCOMPARE(box.icon, int(QMessageBox::Warning));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(target)), qPrintable(box.text));
    QVERIFY(test::snapshotTree(target) == backupsBefore);
}

// A song list that exists but cannot be read must not be replaced by the one new line.
void NoRoomTest::unreadableSongListIsNotReplaced()
{
    test::ProgramDirFixture dir;
    dir.createFolders();
    const QByteArray songs = encodeGb18030(u"D:/音乐/一.mp3\r\nD:/音乐/二.mp3\r\n");
    dir.write(QStringLiteral("目录/歌曲目录.gq"), songs);
    QVERIFY(QFile::setPermissions(paths::songList(), QFileDevice::WriteOwner));
    MusicPage page;
    page.setFileChooser([](QWidget *, const QString &) { return QStringLiteral("/music/三.mp3"); });
    test::MessageBoxWatcher boxes;
    {
        test::ScopedNoOverride permissionsBind;
        if (!permissionsBind.isActive())
            QSKIP(qPrintable(permissionsBind.skipReason()));
        QTest::mouseClick(page.findChild<QToolButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
        QVERIFY(boxes.waitForBoxes(1));
    }
    QVERIFY2(boxes.seen().at(0).text.contains(QDir::toNativeSeparators(paths::songList())),
             qPrintable(boxes.seen().at(0).text));
    QCOMPARE(boxes.seen().at(0).icon, int(QMessageBox::Warning));
    QVERIFY(QFile::setPermissions(paths::songList(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(dir.read(QStringLiteral("目录/歌曲目录.gq")), songs);
}

// The same for the chapter directory on F10: the chapter file is saved, the directory left alone.
void NoRoomTest::unreadableChapterDirectoryIsNotReplaced()
{
    test::ProgramDirFixture dir;
    writeFinishedChapter(dir);
    const QByteArray directory = dir.read(QStringLiteral("目录/章节目录.zj"));
    QVERIFY(QFile::setPermissions(paths::chapterDirectory(), QFileDevice::WriteOwner));
    test::StartupSession session;
    QVERIFY(session.start());
    session.content->setPlainText(QStringLiteral("第二章的正文"));
    test::MessageBoxWatcher boxes;
    {
        test::ScopedNoOverride permissionsBind;
        if (!permissionsBind.isActive())
            QSKIP(qPrintable(permissionsBind.skipReason()));
        session.completeChapter(QStringLiteral("第二章"));
        QVERIFY(boxes.waitForBoxes(2));
    }
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("章节保存成功"));
    QCOMPARE(boxes.seen().at(1).caption, QStringLiteral("章节目录未更新"));
    QVERIFY2(boxes.seen().at(1).text.contains(QDir::toNativeSeparators(paths::chapterDirectory())),
             qPrintable(boxes.seen().at(1).text));
    QVERIFY(QFile::setPermissions(paths::chapterDirectory(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(dir.read(QStringLiteral("目录/章节目录.zj")), directory);
    QCOMPARE(dir.read(QStringLiteral("小说文件/第二章.txt")), toDiskText(u"第二章的正文"));
}

QTEST_MAIN(NoRoomTest)
#include "test_reliability_no_room.moc"
