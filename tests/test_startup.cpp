// Start-up order, the loading window, window states, the folder set and the end of the program.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "shell/loading_window.h"
#include "shell/startup_sequence.h"
#include "storage/data_paths.h"
#include "typing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <functional>

using namespace aurvane;

namespace {
// Opens the chapter database through a connection of its own and walks it from the first record to
// the end, deleted records included. A record marked as deleted gets a "*" after its name, so with
// 甲 marked and 乙 live the list is "甲*", "乙"; once the file is compacted the marked entry is
// absent. A database that does not open gives an empty list, which then fails the comparison with
// the expected names.
QStringList recordNames()
{
    RecordDatabase db;
    QStringList names;
    if (db.open(paths::chapterDatabase()))
        for (db.goTop(); !db.eof(); db.skip(1))
            names.append(db.readName() + (db.isDeleted() ? QStringLiteral("*") : QString()));
    return names;
}
} // namespace

// Calls `seen` at each paint of the widgets it filters.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(std::function<void()> seen, QObject *parent)
        : QObject(parent)
        , m_seen(std::move(seen))
    {
    }

protected:
    // An event filter runs before the widget gets the event, so the callback fires just ahead of
    // the painting itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen();
        // False passes the event on. Returning true would swallow the paint and the watched widget
        // would never draw.
        return false;
    }

private:
    std::function<void()> m_seen;
};

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the test of the same name. The tests that start a StartupSequence build a
// ProgramDirFixture first, so the sequence is destroyed before the directory it works in.
class StartupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loadingWindowTicks();
    void startupStates();
    void foldersGoUnderProgramDirectory();
    void badDatabaseEndsWithoutTouchingFiles_data();
    void badDatabaseEndsWithoutTouchingFiles();
    void closingWritingWindowCompactsAndEnablesMain(); // then "开始码字" opens a new one
    void closingMainDestroysWritingWindow_data();
    void closingMainDestroysWritingWindow();
    void shutDownRunsOnceInOrder();
    void dailyCareAfterTheFirstFrame();
};

void StartupTest::loadingWindowTicks()
{
    // Allocated without a parent and not deleted here: the window has to destroy itself when it is
    // done, which the QPointer and the destroyed spy confirm.
    auto *loading = new LoadingWindow;
    QPointer<LoadingWindow> alive(loading);
    QCOMPARE(loading->position(), 1); // before any tick
    auto *timer = loading->findChild<QTimer *>(QStringLiteral("时钟1"));
    QCOMPARE(timer->interval(), 1);
    QCOMPARE(loading->size(), QSize(458, 253));
    QCOMPARE(loading->findChild<QProgressBar *>(QStringLiteral("进度条1"))->maximum(), 50);
    loading->show();
    QSignalSpy destroyed(loading, &QObject::destroyed);
    int lastTicks = 0;
    // The count is copied out at each timeout because the window no longer exists once the wait
    // below returns. With the window as context object, the connection ends with it.
    QObject::connect(timer, &QTimer::timeout, loading, [&] { lastTicks = loading->ticks(); });
    QVERIFY(destroyed.wait(3000));
    QVERIFY(alive.isNull());
    // The position starts at 1 and the bar's maximum is 50, which leaves 49 steps of one.
    QCOMPARE(lastTicks, 49);
}

void StartupTest::startupStates()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头")}, {QStringLiteral("第二章"), QString()}});
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(startup.mainWindow()->isVisible());
    QVERIFY(startup.loadingWindow());
    QVERIFY(startup.loadingWindow()->isVisible());
    // start() returns with the loading window up and no writing window yet. That one arrives from
    // the event loop, which the wait below runs.
    QVERIFY(startup.writingWindow() == nullptr);
    QVERIFY(ready.wait(3000));
    QVERIFY(!startup.loadingWindow());
    WritingWindow *writing = startup.writingWindow();
    QVERIFY(writing->isVisible());
    QVERIFY(writing->isMaximized());
    // At start-up the main window is disabled while the writing window is open; leaving or closing
    // the writing window enables it again.
    QVERIFY(!startup.mainWindow()->isEnabled());
    QCOMPARE(writing->findChild<QPlainTextEdit *>(QStringLiteral("内容"))->toPlainText(), QStringLiteral("开头"));

    // Esc's action: hidden, main window enabled; showing again keeps the text and the main window enabled.
    writing->leaveForMainWindow();
    QVERIFY(!writing->isVisible());
    QVERIFY(startup.mainWindow()->isEnabled());
    writing->show();
    QVERIFY(startup.mainWindow()->isEnabled());
    QCOMPARE(writing->findChild<QPlainTextEdit *>(QStringLiteral("内容"))->toPlainText(), QStringLiteral("开头"));
}

void StartupTest::foldersGoUnderProgramDirectory()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QString()}});
    QTemporaryDir elsewhere;
    const QString oldCwd = QDir::currentPath();
    // The working directory is moved to an empty place, so a folder created by relative path would
    // land there and be caught by the last check.
    QDir::setCurrent(elsewhere.path());
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(ready.wait(3000));
    // Restored before the function ends, since Windows does not delete a directory that is still a
    // process's current one.
    QDir::setCurrent(oldCwd);
    for (const QString &name : paths::createdFolderNames())
        QVERIFY2(QFileInfo(dir.file(name)).isDir(), qPrintable(name));
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void StartupTest::badDatabaseEndsWithoutTouchingFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // The values in angle brackets are markers that the test turns into a set-up step, not file
    // content. The empty array in the next row is real content and gives a file of zero bytes.
    QTest::newRow("missing") << QByteArray("<missing>");
    QTest::newRow("zero bytes") << QByteArray();
    // The length is given because the literal holds a zero byte, where the constructor would
    // otherwise stop after 3 bytes. 11 bytes repeated 400 times make 4400.
    QTest::newRow("random bytes") << QByteArray("\x13\x37\xfe\x00garbage", 11).repeated(400);
    QTest::newRow("no records table") << QByteArray("<other table>");
}

void StartupTest::badDatabaseEndsWithoutTouchingFiles()
{
    QFETCH(QByteArray, content);
    test::ProgramDirFixture dir;
    // Made by the test in every row, because SQLite creates a missing file but not a missing
    // folder. It is also the one entry the directory may hold at the end.
    QDir().mkpath(dir.file(QStringLiteral("小说数据")));
    if (content == "<other table>") {
        sqlite3 *raw = nullptr;
        sqlite3_open(paths::chapterDatabase().toUtf8().constData(), &raw);
        sqlite3_exec(raw, "CREATE TABLE chapters (x)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    } else if (content != "<missing>") {
        dir.write(QStringLiteral("小说数据/data.edb"), content);
    }
    const QByteArray before = dir.read(QStringLiteral("小说数据/data.edb"));

    test::MessageBoxWatcher boxes;
    StartupSequence startup;
    QSignalSpy failed(&startup, &StartupSequence::failed);
    startup.start();
    // wait() counts only signals that arrive while it runs, so the failure has to be reported
    // after start() has returned.
    QVERIFY(failed.wait(3000));
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.seen().at(0).text.contains(QDir::toNativeSeparators(paths::chapterDatabase())),
             qPrintable(boxes.seen().at(0).text));
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("无法打开章节数据库")));
    QVERIFY(!startup.writingWindow());
    // None of the program's other folders or files may appear beside the data folder when the
    // chapter database cannot be used.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("小说数据")});
    // In the "missing" row the data folder must stay empty: trying to open the database may not
    // leave a new file behind.
    QCOMPARE(QDir(dir.file(QStringLiteral("小说数据"))).entryList(QDir::Files),
             content == "<missing>" ? QStringList() : QStringList{QStringLiteral("data.edb")});
    QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")), before);
}

void StartupTest::closingWritingWindowCompactsAndEnablesMain()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文")}, {QStringLiteral("乙"), QStringLiteral("乙的正文")}});
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(ready.wait(3000));
    test::MessageBoxWatcher boxes;
    startup.writingWindow()->deleteChapter();
    // Deleting only marks the record, which keeps its place in the file until the compaction at
    // closing.
    QCOMPARE(recordNames(), (QStringList{QStringLiteral("甲*"), QStringLiteral("乙")}));
    QSignalSpy gone(startup.writingWindow(), &QObject::destroyed);
    startup.writingWindow()->close(); // the close box
    // deleteLater() acts only when its event is delivered. Sending the deferred deletes by hand
    // makes the destruction happen now, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(gone.size(), 1);
    QVERIFY(startup.mainWindow()->isEnabled());
    QCOMPARE(recordNames(), QStringList{QStringLiteral("乙")});
    QVERIFY(startup.mainWindow()->isVisible()); // goes on alone

    // "开始码字": a new writing window, as at start-up, but the main window keeps the input too.
    auto *startButton = startup.mainWindow()->findChild<QWidget *>(QStringLiteral("图形按钮6"));
    QTest::mouseClick(startButton, Qt::LeftButton);
    QPointer<WritingWindow> second(startup.writingWindow());
    QVERIFY(second);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(second->isMaximized());
    QCOMPARE(second->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(startup.mainWindow()->isEnabled());
    auto *list = second->findChild<QListWidget *>(QStringLiteral("列表框"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("乙"));
    QCOMPARE(list->currentRow(), 0);
    auto *content = second->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    QCOMPARE(content->toPlainText(), QStringLiteral("乙的正文"));
    QCOMPARE(second->findChild<QLineEdit *>(QStringLiteral("名称"))->text(), QStringLiteral("乙"));

    // It writes to the book like the first one did.
    content->moveCursor(QTextCursor::End);
    test::typeText(content, QStringLiteral("续"));
    // Polled, because the typed text reaches the record some time after the key events. 乙 is the
    // first record here, as compaction removed 甲.
    QVERIFY(QTest::qWaitFor([] { return test::firstRecord(paths::chapterDatabase()).text == toDiskText(u"乙的正文续"); }, 3000));
    QCOMPARE(recordNames(), QStringList{QStringLiteral("乙")});

    // With a live window the button only shows it again.
    second->leaveForMainWindow();
    QTest::mouseClick(startButton, Qt::LeftButton);
    // The same pointer as before shows that no second window was built.
    QCOMPARE(startup.writingWindow(), second.data());
    QVERIFY(second->isVisible());

    // The exit step takes the new window with the program.
    startup.mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
}

void StartupTest::closingMainDestroysWritingWindow_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("writing window hidden") << true;
    QTest::newRow("writing window visible") << false;
}

void StartupTest::closingMainDestroysWritingWindow()
{
    QFETCH(bool, hidden);
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QString()}, {QStringLiteral("乙"), QString()}});
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    QSignalSpy finished(&startup, &StartupSequence::finished);
    startup.start();
    QVERIFY(ready.wait(3000));
    test::MessageBoxWatcher boxes;
    WritingWindow *writing = startup.writingWindow();
    writing->deleteChapter();
    // With the timer stopped, the name set next can reach the record only through the closing of
    // the main window.
    writing->findChild<QTimer *>(QStringLiteral("时钟1"))->stop();
    writing->findChild<QLineEdit *>(QStringLiteral("名称"))->setText(QStringLiteral("最后一刻"));
    if (hidden)
        writing->leaveForMainWindow();
    QPointer<WritingWindow> alive(writing);
    startup.mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(finished.size(), 1);
    QVERIFY(alive.isNull());
    // One record proves two things: the marked 甲 was compacted away, and the unsaved name was
    // written to 乙, the chapter left selected.
    QCOMPARE(recordNames(), QStringList{QStringLiteral("最后一刻")});
}

void StartupTest::shutDownRunsOnceInOrder()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("甲"), QStringLiteral("甲的正文")}, {QStringLiteral("乙"), QStringLiteral("乙的正文")}});
    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    QSignalSpy settled(&startup, &StartupSequence::settled);
    QSignalSpy finished(&startup, &StartupSequence::finished);
    startup.start();
    QVERIFY(ready.wait(3000));
    // The start-up work is waited out first, so that it does not mix with the boxes and files
    // checked below.
    QVERIFY(settled.wait(3000));
    test::MessageBoxWatcher boxes;
    QPointer<WritingWindow> writing(startup.writingWindow());
    writing->chapterList()->setCurrentRow(1);
    writing->deleteChapter(); // 乙 is marked, 甲 is selected
    QCOMPARE(recordNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙*")}));
    writing->updateTimer()->stop(); // what follows reaches the record only through shutDown()
    writing->contentBox()->moveCursor(QTextCursor::End);
    test::typeText(writing->contentBox(), QStringLiteral("最后一句"));
    const QByteArray lastText = toDiskText(u"甲的正文最后一句");
    // The auto-save file receives the typed text while the record still holds the old one, so the
    // next check shows that shutDown() has something left to write.
    QVERIFY(QTest::qWaitFor([&] { return dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt")) == lastText; }, 3000));
    QVERIFY(test::firstRecord(paths::chapterDatabase()).text != lastText);
    // Forgets the boxes seen so far, so the list compared after shutDown() holds only its own.
    boxes.clear();

    startup.shutDown();
    startup.shutDown(); // once only
    QCOMPARE(finished.size(), 1);
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("自动保存文件备份成功")});
    QVERIFY(writing.isNull()); // freed before the databases closed
    QVERIFY(!startup.writingWindow());
    // Both databases are closed: SQLite folds and removes a log when its last connection goes (looked
    // at before this test opens them again).
    QVERIFY(QFileInfo::exists(paths::companionDatabase()));
    QVERIFY(!QFileInfo::exists(paths::chapterDatabase() + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(paths::companionDatabase() + QStringLiteral("-wal")));

    // The record holds the last text, the deleted chapter is gone.
    QCOMPARE(recordNames(), QStringList{QStringLiteral("甲")});
    QCOMPARE(test::firstRecord(paths::chapterDatabase()).text, lastText);
    // One dated copy of the auto-save file; the database copy was taken after the last update.
    const QStringList autoSaveCopies = QDir(paths::autoSaveBackupFolder()).entryList(QDir::Files);
    QCOMPARE(autoSaveCopies.size(), 1);
    QCOMPARE(dir.read(QStringLiteral("自动保存备份/") + autoSaveCopies.at(0)), lastText);
    const QStringList databaseCopies = QDir(paths::databaseBackupFolder()).entryList({QStringLiteral("* data.edb")}, QDir::Files, QDir::Name);
    // The folder may also hold a copy made at start-up with the older text, so it is enough that
    // one copy has the last sentence.
    QVERIFY(std::any_of(databaseCopies.begin(), databaseCopies.end(), [&](const QString &copy) {
        return test::firstRecord(paths::databaseBackupFolder() + u'/' + copy).text == lastText;
    }));
}

// The day's first start backs the databases up: the writing window has drawn itself before that runs.
void StartupTest::dailyCareAfterTheFirstFrame()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头")}});
    StartupSequence startup;
    QStringList order;
    // The writing window does not exist before this signal, so the watcher can be installed no
    // earlier. It is a child of that window and is freed with it.
    QObject::connect(&startup, &StartupSequence::writingWindowReady, &startup, [&] {
        auto *watcher = new PaintWatcher([&] { order.append(QStringLiteral("painted")); }, startup.writingWindow());
        // A text edit draws its content on its viewport, so the paint events go there and not to
        // the edit itself.
        startup.writingWindow()->contentBox()->viewport()->installEventFilter(watcher);
    });
    QObject::connect(&startup, &StartupSequence::settled, &startup, [&] { order.append(QStringLiteral("settled")); });
    // Connected after the lambda above, and slots run in connection order, so "settled" is already
    // in the list when the wait ends.
    QSignalSpy settled(&startup, &StartupSequence::settled);
    startup.start();
    QVERIFY(settled.wait(10000));
    // Only the first entry matters, as later repaints may add more. value(0) gives an empty string
    // for an empty list, so the check fails with a message instead of asserting.
    QVERIFY2(order.value(0) == QStringLiteral("painted"), qPrintable(order.join(u' ')));
    // The backup of the day is there.
    QVERIFY(!QDir(dir.file(QStringLiteral("小说数据备份"))).entryList(QDir::Files).isEmpty());
}

// Windows are shown here, so the tests need the full application object that this macro creates.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
