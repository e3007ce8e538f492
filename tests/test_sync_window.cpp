// The 云同步 window from the writing window's tools: a connection test against a real WebDAV server
// (rclone) with a wrong and a right password, the consent a plain-HTTP address needs, and what 保存
// keeps (never the password).
#include "database_checks.h"
#include "message_box_watcher.h"
#include "program_dir_fixture.h"
#include "startup_session.h"
#include "typing.h"
#include "webdav_server.h"
#include "writing_host.h"

#include "pages/home_page.h"
#include "platform/program_dir.h"
#include "shell/main_window.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/companion_database.h"
#include "storage/data_paths.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_head.h"
#include "storage/sync/webdav_transport.h"
#include "storage/settings/settings_store.h"
#include "storage/sync/sync_settings.h"
#include "writer/sync/sync_runner.h"
#include "writer/sync/sync_window.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace aurvane;

namespace {

// Triggers the tools entry by its visible text, then looks the window up by object name among the
// writing window's children. The result is null when no such child exists, so callers check it
// before use. The pointer is borrowed: it is valid only until the window is closed and deleted.
SyncWindow *openSyncWindow(test::WritingHost &host)
{
    for (QAction *action : host.window->tools()->tools()) {
        if (action->text() == u"云同步…")
            action->trigger();
    }
    return host.window->findChild<SyncWindow *>(QStringLiteral("云同步"));
}

// Replaces a field's contents with key presses rather than setText(), so the window sees the edit
// as it would from a user. A failed QVERIFY in here ends only this helper: the test is marked as
// failed, but the caller carries on.
void fill(SyncWindow *window, const char *name, const QString &text)
{
    auto *field = window->findChild<QLineEdit *>(QString::fromUtf8(name));
    QVERIFY(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    test::typeText(field, text);
}

// Clicks 测试连接 and returns the state line once the answer is in. An answer to any consent box must
// be queued before the call. wait() counts only signals emitted while it runs, so the answer has
// to come through the event loop after the click returns.
QString stateAfterTest(SyncWindow *window)
{
    QSignalSpy tested(window, &SyncWindow::tested);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("测试连接")), Qt::LeftButton);
    // A timeout becomes text, so the caller's comparison fails with a readable value.
    if (!tested.wait(30000))
        return QStringLiteral("(no answer)");
    return window->findChild<QLabel *>(QStringLiteral("状态"))->text();
}

} // namespace

// Widgets and timers are found through their Chinese object names, so renaming one breaks these
// tests without any compile error. Each slot builds its own fixtures and does not rely on an
// earlier slot having run.
class TestSyncWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One long scenario whose steps build on each other: consent refused, wrong password, right
    // password, saving, then snapshots 1 and 2. The box count and the snapshot numbers run on
    // through it, so an extra step in the middle shifts the later expectations.
    void testConnectionAndSave()
    {
        test::WebDavServer server;
        QVERIFY(server.isRunning());
        test::WritingHost host;
        QVERIFY(host.showAndFocus(host.content));
        SyncWindow *window = openSyncWindow(host);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Not modal, because the test goes on typing in the writing window below while this window
        // is still open.
        QVERIFY(!window->isModal());
        fill(window, "WebDAV地址", server.url());
        fill(window, "用户名", test::WebDavServer::user());
        fill(window, "应用密码", QStringLiteral("wrong"));
        QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("应用密码"))->echoMode(), QLineEdit::Password);

        // Plain HTTP: asked once, and a no stops right there.
        test::MessageBoxWatcher boxes;
        boxes.queueAnswer(false);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("测试连接")), Qt::LeftButton);
        QVERIFY(boxes.waitForBoxes(1));
        QVERIFY(boxes.texts().first().contains(QStringLiteral("没有加密")));
        // The state line is still empty: after the no, no result was reported.
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("状态"))->text().isEmpty());

        // The refusal was not remembered, so the same address asks again. That makes two boxes:
        // one answered no, one answered yes.
        boxes.queueAnswer(true);
        const QString refused = stateAfterTest(window);
        QVERIFY2(refused.contains(QStringLiteral("密码")), qPrintable(refused));
        QCOMPARE(boxes.seen().size(), 2);

        fill(window, "应用密码", test::WebDavServer::password());
        QCOMPARE(stateAfterTest(window), QStringLiteral("连接成功"));
        QCOMPARE(boxes.seen().size(), 2); // consent is not asked again for the same address

        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("保存")), Qt::LeftButton);
        // Read straight after the click with no waiting, so saving and its message must both be
        // finished within the click.
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("状态"))->text().startsWith(QStringLiteral("已保存")));
        SettingsStore &settings = host.machine.database().settings();
        QCOMPARE(settings.value(kSyncAddress), server.url());
        QCOMPARE(settings.value(kSyncUser), test::WebDavServer::user());
        // The consent is kept as the address it was given for, not as a yes/no flag, which ties it
        // to that one address.
        QCOMPARE(settings.value(kSyncPlainHttpAgreed), server.url());
        // The password is in the key store or in this run's memory: never in the companion file.
        QFile companion(paths::companionDatabase());
        QVERIFY(companion.open(QIODevice::ReadOnly));
        QVERIFY(!companion.readAll().contains(test::WebDavServer::password().toUtf8()));
        // SQLite's write-ahead log can hold committed values that have not reached the main file
        // yet, so it is searched too. It may not exist, hence no check on opening it.
        QFile log(paths::companionDatabase() + QStringLiteral("-wal"));
        if (log.open(QIODevice::ReadOnly))
            QVERIFY(!log.readAll().contains(test::WebDavServer::password().toUtf8()));

        // 立即同步 sends the novel now, off the window's thread; the state line tells how it went.
        QSignalSpy synced(window, &SyncWindow::synced);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("立即同步")), Qt::LeftButton);
        // Checked before wait() runs the event loop: the click itself has to show that a sync is
        // under way.
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("状态"))->text(), QStringLiteral("同步中…"));
        QVERIFY(synced.wait(30000));
        const QString state = window->findChild<QLabel *>(QStringLiteral("状态"))->text();
        QVERIFY2(state.startsWith(QStringLiteral("已同步。")) && state.contains(QStringLiteral("已上传快照 1")), qPrintable(state));
        // No folder was set, so the default applies: Aurvane plus the name of the program
        // directory. With a program directory /tmp/abc the file is <root>/Aurvane/abc/head.json.
        const QString head = server.root() + QStringLiteral("/Aurvane/") + QFileInfo(host.dir.path()).fileName()
                             + QStringLiteral("/head.json");
        QVERIFY2(QFileInfo::exists(head), qPrintable(head));

        // Ten minutes without typing send it again: each key starts the wait anew.
        auto *idle = host.window->findChild<QTimer *>(QStringLiteral("云同步计时"));
        QVERIFY(idle);
        QCOMPARE(idle->interval(), 10 * 60 * 1000);
        // Stopped first, so that finding it active after the typing proves the keys started it.
        idle->stop();
        test::typeText(host.content, QStringLiteral("又写了一句"));
        QVERIFY(idle->isActive());
        QVERIFY(test::waitForUpdateTicks(host.window.get(), 2)); // the text is in the database
        const QDateTime before = QFileInfo(head).lastModified();
        // Shortened only once the text is stored, so the run finds something new to send as
        // snapshot 2.
        idle->setInterval(10);
        idle->start();
        QTRY_VERIFY_WITH_TIMEOUT(syncState().contains(QStringLiteral("已上传快照 2")), 30000);
        // Equal times are allowed, since two writes can fall within one step of the file clock.
        // The snapshot number above is the stronger proof.
        QVERIFY(QFileInfo(head).lastModified() >= before);

        // Writing keeps this computer's lease on the server fresh.
        const QDir remote(QFileInfo(head).absolutePath());
        auto *leaseTimer = host.window->findChild<QTimer *>(QStringLiteral("云同步租约"));
        QVERIFY(leaseTimer);
        QCOMPARE(leaseTimer->interval(), 60 * 1000);
        test::typeText(host.content, QStringLiteral("再写一句"));
        QVERIFY(leaseTimer->isActive());
        leaseTimer->setInterval(10); // the minute, shortened
        leaseTimer->start();
        // However often the shortened timer fires, there is one lease file, as only one computer
        // writes to this folder.
        QTRY_COMPARE_WITH_TIMEOUT(remote.entryList({QStringLiteral("lease-*.json")}, QDir::Files).size(), 1, 30000);

        // Opened again, it shows what was saved.
        window->close();
        // The closed window is deleted later, through the event loop. Without this wait the lookup
        // by name could return the old window instead of a new one.
        QTRY_VERIFY(!host.window->findChild<SyncWindow *>(QStringLiteral("云同步")));
        SyncWindow *again = openSyncWindow(host);
        QVERIFY(again);
        QCOMPARE(again->findChild<QLineEdit *>(QStringLiteral("WebDAV地址"))->text(), server.url());
    }

    // The program pulls at its start, before the writing window shows a chapter, and pushes inside
    // the exit step, whose message tells how it went.
    void startPullsAndExitPushes()
    {
        test::WebDavServer server;
        QVERIFY(server.isRunning());
        // Both computers are given the same explicit folder, so they meet there although their
        // program directories differ.
        const QUrl folder = syncFolderUrl(QUrl(server.url()), QStringLiteral("/书/"));
        test::ProgramDirFixture other;
        other.createDatabase({{QStringLiteral("第一章"), QStringLiteral("家里写的第一章。")},
                              {QStringLiteral("第二章"), QStringLiteral("家里写的第二章。")}});
        {
            // The home computer's first push, snapshot 1. The engine is handed no program
            // directory and works on the current one, so this has to run before the laptop's
            // fixture is made.
            WebDavTransport transport(folder, test::WebDavServer::user(), test::WebDavServer::password(), 10);
            SyncEngine engine(&transport, QStringLiteral("家里"));
            const Result<SyncReport> pushed = engine.run();
            QVERIFY2(pushed.ok(), qPrintable(pushed.message()));
        }

        test::ProgramDirFixture here;
        // The laptop starts with a single chapter without title or text, so the two chapters seen
        // later can only have come from the server.
        here.createDatabase({{QString(), QString()}});
        {
            // The settings are written directly, as an earlier 保存 would have left them, with the
            // consent included. The block closes the database before the session starts.
            CompanionDatabase companion;
            QVERIFY(companion.open(paths::companionDatabase()));
            SettingChanges changes;
            changes.set(kSyncAddress, server.url()).set(kSyncUser, test::WebDavServer::user());
            changes.set(kSyncFolder, QStringLiteral("/书/")).set(kSyncPlainHttpAgreed, server.url());
            QVERIFY(companion.settings().apply(changes).ok());
        }
        // The password is not among the settings, so the session gets it from the environment. It
        // must be set before start() and is removed afterwards, because the variable belongs to
        // the whole process.
        qputenv("AURVANE_SYNC_PASSWORD", test::WebDavServer::password().toUtf8());
        {
            test::StartupSession session;
            QVERIFY(session.start());
            QListWidget *list = session.window->chapterList();
            QCOMPARE(list->count(), 2);
            QCOMPARE(list->item(1)->text(), QStringLiteral("第二章"));
            QCOMPARE(session.content->toPlainText(), QStringLiteral("家里写的第一章。"));
            session.content->moveCursor(QTextCursor::End);
            test::typeText(session.content, QStringLiteral("在笔记本上接着写。"));

            // Created before the windows are closed, so it is already watching when the exit
            // message appears.
            test::MessageBoxWatcher boxes;
            session.window->leaveForMainWindow();
            session.startup.mainWindow()->close();
            QVERIFY(boxes.waitForBoxes(1, 30000));
            const QString message = boxes.seen().at(0).text;
            QVERIFY2(message.contains(QStringLiteral("云同步：已同步。")) && message.contains(QStringLiteral("已上传快照 2")),
                     qPrintable(message));
            // No event loop runs after this point, so pending deleteLater() calls are carried out
            // here, while the session still exists.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        qunsetenv("AURVANE_SYNC_PASSWORD");
        // Reads the head file straight from the server's directory. If it can't be opened, the
        // parser gets empty bytes.
        const std::optional<SyncHead> head = SyncHead::fromJson([&] {
            QFile file(server.root() + QStringLiteral("/书/head.json"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        QVERIFY(head.has_value());
        // Home pushed 1 and the laptop's exit pushed 2, so the pull at the start added no snapshot
        // of its own.
        QCOMPARE(head->sequence, 2);

        // Home gets what was written on the laptop.
        setProgramDirOverride(other.path());
        WebDavTransport transport(folder, test::WebDavServer::user(), test::WebDavServer::password(), 10);
        SyncEngine engine(&transport, QStringLiteral("家里"));
        QVERIFY(engine.run().ok());
        // Opened only after the engine has run, so it reads the merged chapter: home's sentence
        // followed by the laptop's.
        RecordDatabase chapters;
        QVERIFY(chapters.open(paths::chapterDatabase()).ok());
        QCOMPARE(fromDiskText(chapters.readText(chapters.recordIds().first())), QStringLiteral("家里写的第一章。在笔记本上接着写。"));
    }

    // The home page's "云同步…" opens the writing window's own 云同步 window (one, not a second), also
    // after the writing window was closed.
    void homePageOpensTheSameWindow()
    {
        test::ProgramDirFixture dir;
        dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
        test::StartupSession session;
        QVERIFY(session.start());
        session.window->leaveForMainWindow();
        MainWindow *main = session.startup.mainWindow();
        QVERIFY(main->isEnabled());
        auto *entry = main->homePage()->findChild<QPushButton *>(QStringLiteral("云同步"));
        QVERIFY(entry);
        QVERIFY(entry->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton);
        auto *window = session.window->findChild<SyncWindow *>(QStringLiteral("云同步"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(session.window->findChildren<SyncWindow *>().size(), 1);

        // Closed writing window: it comes back with its 云同步 window.
        window->close();
        // Becomes null when the window is destroyed, which makes the deletion observable. From
        // here on the window is asked of startup again, not taken from the session's old pointer.
        QPointer<WritingWindow> closed(session.window);
        session.window->close();
        QTRY_VERIFY(!closed);
        QTest::mouseClick(entry, Qt::LeftButton);
        WritingWindow *again = session.startup.writingWindow();
        QVERIFY(again);
        // Polled, because the sync window may appear only after the click has returned.
        QTRY_VERIFY(again->findChild<SyncWindow *>(QStringLiteral("云同步")));
        QVERIFY(again->findChild<SyncWindow *>(QStringLiteral("云同步"))->isVisible());
        QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
    }

    // A well-formed URL with the wrong scheme is refused on saving, and nothing is stored: the
    // setting still reads as empty. No server is needed, since no connection is tried.
    void addressThatIsNone()
    {
        test::WritingHost host;
        SyncWindow *window = openSyncWindow(host);
        QVERIFY(window);
        fill(window, "WebDAV地址", QStringLiteral("ftp://example.com/"));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("保存")), Qt::LeftButton);
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("状态"))->text().contains(QStringLiteral("不是 WebDAV 地址")));
        QCOMPARE(host.machine.database().settings().value(kSyncAddress), QString());
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSyncWindow)
#include "test_sync_window.moc"
