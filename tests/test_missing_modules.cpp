// A program folder whose modules went missing (a half-copied folder, a broken link to the installed
// ones): the music player, the sync and export say which part is missing, nothing crashes and the novel is
// left as it was. Every test here runs without the modules.
#include "command_run.h"
#include "main_window_host.h"
#include "pages/mini_player.h"
#include "platform/key_store.h"
#include "program_dir_fixture.h"
#include "storage/sync/sync_settings.h"
#include "writer/sync/sync_runner.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace aurvane;

// All tests share one empty module directory, named in an environment variable from the first test
// to the last. The test that needs the modules for a moment lifts the variable and must put it
// back for the others.
class MissingModulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void musicPlayerNamesTheMissingModule();
    void keyStoreNamesTheMissingModule();
    void syncNamesTheMissingModule();
    void commandLineSyncNamesTheMissingModule();
    void commandLineExportNamesTheMissingModule();

private:
    // Lives as long as the test object, so the path in the environment stays good through all
    // tests; the directory is removed with it.
    QTemporaryDir m_noModules;
};

void MissingModulesTest::initTestCase()
{
    QVERIFY(m_noModules.isValid());
    // The environment belongs to the whole process, so this reaches the tests that call the code
    // directly as well as the programs started by the command line tests.
    qputenv("AURVANE_TEST_MODULE_DIR", m_noModules.path().toUtf8());
    qputenv("AURVANE_SYNC_PASSWORD", "secret");
}

void MissingModulesTest::cleanupTestCase()
{
    qunsetenv("AURVANE_TEST_MODULE_DIR");
    qunsetenv("AURVANE_SYNC_PASSWORD");
}

void MissingModulesTest::musicPlayerNamesTheMissingModule()
{
    test::MainWindowHost host(QStringLiteral("图形按钮3"));
    auto *player = host.child<MiniPlayer>(QStringLiteral("播放器1"));
    // No player object comes into being, so everything the bar does afterwards has to cope with a
    // null one.
    QVERIFY(!player->mediaPlayer());
    QCOMPARE(player->statusText(), QStringLiteral("缺少播放组件"));
    // Finds the label by the text it shows, anew at each call, because the bar offers the text but
    // not the label itself.
    const auto statusOf = [player] {
        for (QLabel *label : player->findChildren<QLabel *>())
            if (label->text() == player->statusText())
                return label;
        // The cast gives this return the same type as the one in the loop, which a lambda with a
        // deduced return type needs.
        return static_cast<QLabel *>(nullptr);
    };
    QVERIFY2(statusOf()->toolTip().contains(u"libaurvane_media.so"), qPrintable(statusOf()->toolTip()));

    // A song chosen and played again: the bar keeps saying why, the window goes on.
    const QString song = host.dir.file(QStringLiteral("歌.mp3"));
    player->setFile(song);
    QCOMPARE(player->file(), song);
    QCOMPARE(player->statusText(), QStringLiteral("缺少播放组件"));
    // With a song set, the tooltip begins with its path, while the visible text keeps naming the
    // missing part.
    QVERIFY(statusOf()->toolTip().startsWith(song));
    // Every button of the bar is pressed, whatever it does, since each could reach for the player
    // that is not there.
    for (QToolButton *button : player->findChildren<QToolButton *>())
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(player->statusText(), QStringLiteral("缺少播放组件"));
    QVERIFY(host.window->isVisible());
}

void MissingModulesTest::keyStoreNamesTheMissingModule()
{
    const Result<QString> read = key_store::read(QStringLiteral("作者@https://dav.example/"));
    QVERIFY(!read);
    QVERIFY2(read.message().contains(u"libaurvane_net.so"), qPrintable(read.message()));
    const Result<> written = key_store::write(QStringLiteral("作者@https://dav.example/"), QStringLiteral("pw"));
    // Writing puts its own sentence first, so the message says what failed for the author.
    // Removing must fail as well and not pass for success.
    QVERIFY(!written);
    QVERIFY2(written.message().startsWith(u"无法把密码存入系统密钥库"), qPrintable(written.message()));
    QVERIFY(!key_store::remove(QStringLiteral("作者@https://dav.example/")));
}

void MissingModulesTest::syncNamesTheMissingModule()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}});
    // The whole database file is kept as bytes, so even a change that leaves the text alike would
    // be noticed.
    const QByteArray before = dir.read(QStringLiteral("小说数据/data.edb"));
    SyncTarget target;
    // The address points back to this machine, so the test never contacts an outside server.
    target.address = QStringLiteral("https://127.0.0.1:9/dav/");
    target.user = QStringLiteral("作者");
    target.folder = QStringLiteral("/Aurvane/书/");

    const SyncOutcome outcome = runSync(target, SyncEngine::Mode::Full);
    // Checked first because the lines below dereference the optional; an empty one would mean that
    // no sync was run.
    QVERIFY(outcome.has_value());
    QVERIFY(!outcome->ok());
    QVERIFY2(outcome->message().contains(u"libaurvane_net.so"), qPrintable(outcome->message()));
    // The failure must also reach the shared status, not only the caller of runSync().
    QVERIFY2(SyncStatus::instance()->shortText().startsWith(u"未同步："), qPrintable(SyncStatus::instance()->shortText()));
    QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")), before);
}

void MissingModulesTest::commandLineSyncNamesTheMissingModule()
{
    // The real program, told where to sync while its modules were there, then without them.
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}});
    qunsetenv("AURVANE_TEST_MODULE_DIR");
    const test::CommandRun configured =
        test::runCommand(dir.path(), {QStringLiteral("sync"), QStringLiteral("--configure"),
                                      QStringLiteral("https://127.0.0.1:9/dav/"), QStringLiteral("--user"),
                                      QStringLiteral("作者")});
    // Put back before the result is checked: a failing QVERIFY2 leaves the function at once, and
    // the tests after this one would then run with the modules present.
    qputenv("AURVANE_TEST_MODULE_DIR", m_noModules.path().toUtf8());
    QVERIFY2(configured.exitCode == 0, qPrintable(configured.err));
    // Read after the configuring run, so the comparison covers the sync run alone.
    const QByteArray before = dir.read(QStringLiteral("小说数据/data.edb"));

    const test::CommandRun synced = test::runCommand(dir.path(), {QStringLiteral("sync")});
    QCOMPARE(synced.exitCode, 2);
    QVERIFY2(synced.err.contains(u"libaurvane_net.so"), qPrintable(synced.err));
    QCOMPARE(dir.read(QStringLiteral("小说数据/data.edb")), before);
}

void MissingModulesTest::commandLineExportNamesTheMissingModule()
{
    // EPUB and DOCX need the zip module and say so; plain text needs none.
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}});
    for (const QString &name : {QStringLiteral("书.epub"), QStringLiteral("书.docx")}) {
        const test::CommandRun exported =
            test::runCommand(dir.path(), {QStringLiteral("export"), QStringLiteral("--out"), dir.file(name)});
        // A missing module gives the same exit code 2 here as in the sync run above.
        QCOMPARE(exported.exitCode, 2);
        QVERIFY2(exported.err.contains(u"libaurvane_zip.so"), qPrintable(exported.err));
        // The failed export must not leave an empty or half-written book behind under the chosen
        // name.
        QVERIFY(!QFileInfo::exists(dir.file(name)));
    }
    const test::CommandRun text =
        test::runCommand(dir.path(), {QStringLiteral("export"), QStringLiteral("--out"), dir.file(QStringLiteral("书.txt"))});
    // The same folder and command succeed with a .txt name, so the failures above come from the
    // format and not from the novel or the output place.
    QVERIFY2(text.exitCode == 0, qPrintable(text.err));
    QVERIFY(QFileInfo::exists(dir.file(QStringLiteral("书.txt"))));
}

QTEST_MAIN(MissingModulesTest)
#include "test_missing_modules.moc"
