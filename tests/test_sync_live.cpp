// 云同步 while the writing window writes: 立即同步 pulls, merges and pushes, and the window shows the
// merged novel at once. Another program folder plays the other computer, through a real WebDAV server
// (rclone); every database passes SQLite's integrity check afterwards.
#include "database_checks.h"
#include "main_window_host.h"
#include "program_dir_fixture.h"
#include "typing.h"
#include "webdav_server.h"
#include "writing_host.h"

#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/cards/card_store.h"
#include "storage/companion_database.h"
#include "storage/data_paths.h"
#include "storage/day_figures_store.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"
#include "storage/version_store.h"
#include "storage/settings/settings_store.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_settings.h"
#include "storage/sync/webdav_transport.h"
#include "writer/chapter_session.h"
#include "writer/day_recorder.h"
#include "writer/history_window.h"
#include "writer/sync/sync_window.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <functional>
#include <memory>

using namespace aurvane;
using namespace aurvane::test;

namespace {

const QString kFolder = QStringLiteral("/书/");

// The other computer: a program folder of its own that syncs with the engine, as `aurvane sync` would.
// Every call points the program's paths at it and back at `home` afterwards.
class OtherComputer
{
public:
    OtherComputer(const WebDavServer &server, const QList<QPair<QString, QString>> &chapters)
        : m_server(server)
        , m_home(programDir()) // before m_dir points the paths at itself
    {
        m_dir.createDatabase(chapters);
        back();
    }

    // Changes its novel (record by record), then syncs.
    Result<SyncReport> changeAndSync(const std::function<void(RecordDatabase &)> &change)
    {
        setProgramDirOverride(m_dir.path());
        {
            RecordDatabase db;
            if (db.open(paths::chapterDatabase()).ok())
                change(db);
        }
        WebDavTransport transport(syncFolderUrl(QUrl(m_server.url()), kFolder), WebDavServer::user(),
                                  WebDavServer::password(), 10);
        SyncEngine engine(&transport, QStringLiteral("家里"));
        const Result<SyncReport> synced = engine.run();
        back();
        return synced;
    }
    Result<SyncReport> sync() { return changeAndSync([](RecordDatabase &) {}); }

    // A card of its 设定 book, as its window would have stored it.
    void addCard(const Card &card)
    {
        setProgramDirOverride(m_dir.path());
        CompanionDatabase companion;
        QVERIFY(companion.open(paths::companionDatabase()));
        QVERIFY(CardStore(&companion).add(card).ok());
        back();
    }

    // Its daily figures for one day, as its writing window would have stored them.
    void storeDay(const DayFigures &figures)
    {
        setProgramDirOverride(m_dir.path());
        CompanionDatabase companion;
        QVERIFY(companion.open(paths::companionDatabase()));
        QVERIFY(DayFiguresStore(&companion).writeDays({figures}).ok());
        back();
    }

    QString integrity() const
    {
        return integrityCheck(m_dir.path() + QStringLiteral("/小说数据/data.edb")) + u' '
               + integrityCheck(m_dir.path() + QStringLiteral("/小说数据/写作记录.db"));
    }

private:
    void back() const { setProgramDirOverride(m_home); }

    const WebDavServer &m_server;
    QString m_home;
    ProgramDirFixture m_dir;
};

void writeText(RecordDatabase &db, int row, const QString &text)
{
    const qint64 recno = db.liveRecordIds().value(row);
    QVERIFY(db.writeFields(recno, toDiskText(text), db.readName(recno)));
}

SyncWindow *openSyncWindow(WritingHost &host)
{
    for (QAction *action : host.window->tools()->tools()) {
        if (action->text() == u"云同步…")
            action->trigger();
    }
    return host.window->findChild<SyncWindow *>(QStringLiteral("云同步"));
}

// 立即同步 in the 云同步 window; the window's state text once it ended.
QString syncNow(WritingHost &host, const std::function<void()> &whileItRuns = {})
{
    SyncWindow *window = openSyncWindow(host);
    if (!window)
        return QStringLiteral("(no window)");
    QSignalSpy synced(window, &SyncWindow::synced);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("立即同步")), Qt::LeftButton);
    if (whileItRuns)
        whileItRuns();
    if (!synced.wait(30000))
        return QStringLiteral("(no answer)");
    return window->findChild<QLabel *>(QStringLiteral("状态"))->text();
}

} // namespace

class TestSyncLive : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WebDavServer> m_server;
    std::unique_ptr<WritingHost> m_host;
    std::unique_ptr<OtherComputer> m_other;
    std::unique_ptr<DayRecorder> m_recorder; // outlives the window that follows it

private Q_SLOTS:
    // Each case: the other computer sent a three-chapter novel, and this one, a fresh program folder
    // with the writing window open on its starter chapter, synced it in.
    void init()
    {
        m_server = std::make_unique<WebDavServer>();
        QVERIFY(m_server->isRunning());
        m_host = std::make_unique<WritingHost>();
        m_other = std::make_unique<OtherComputer>(
            *m_server, QList<QPair<QString, QString>>{{QStringLiteral("第一回"), QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。")},
                                                      {QStringLiteral("第二回"), QStringLiteral("是非成败转头空。")},
                                                      {QStringLiteral("第三回"), QStringLiteral("青山依旧在，几度夕阳红。")}});
        const Result<SyncReport> sent = m_other->sync();
        QVERIFY2(sent.ok(), qPrintable(sent.message()));
        SettingChanges changes;
        changes.set(kSyncAddress, m_server->url()).set(kSyncUser, WebDavServer::user());
        changes.set(kSyncFolder, kFolder).set(kSyncPlainHttpAgreed, m_server->url());
        QVERIFY(m_host->machine.database().settings().apply(changes).ok());
        qputenv("AURVANE_SYNC_PASSWORD", WebDavServer::password().toUtf8());
        QVERIFY(m_host->showAndFocus(m_host->content));

        const QString state = syncNow(*m_host);
        QVERIFY2(state.startsWith(QStringLiteral("已同步")), qPrintable(state));
        QCOMPARE(itemTexts(m_host->list), (QStringList{QStringLiteral("第一回"), QStringLiteral("第二回"), QStringLiteral("第三回")}));
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。"));
    }

    void cleanup()
    {
        if (m_host && m_host->window) {
            m_host->window->finishWriting();
            QCOMPARE(integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
            QCOMPARE(integrityCheck(paths::companionDatabase()), QStringLiteral("ok"));
        }
        if (m_other)
            QCOMPARE(m_other->integrity(), QStringLiteral("ok ok"));
        qunsetenv("AURVANE_SYNC_PASSWORD");
        m_other.reset();
        m_host.reset();
        m_recorder.reset();
        m_server.reset();
    }

    // The quiet line beside today's figures follows every sync of the run; without a target it is empty.
    void stateLine()
    {
        QLabel *line = m_host->window->syncStateLine();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("已同步"));
        QVERIFY(line->isVisible());
        QVERIFY(!line->geometry().intersects(m_host->content->geometry()));

        qputenv("AURVANE_SYNC_PASSWORD", "wrong");
        const QString state = syncNow(*m_host, [line] { QCOMPARE(line->text(), QStringLiteral("同步中")); });
        QVERIFY2(state.startsWith(QStringLiteral("未同步：")), qPrintable(state));
        QVERIFY2(line->toolTip().startsWith(QStringLiteral("未同步：")) && line->toolTip().contains(QStringLiteral("密码")),
                 qPrintable(line->toolTip()));
        QVERIFY(line->text().startsWith(QStringLiteral("未同步：")));

        // Another program folder with no target: nothing to say.
        m_host->window->finishWriting();
        m_host.reset();
        WritingHost unsynced;
        QCOMPARE(unsynced.window->syncStateLine()->text(), QString());
    }

    void editFromTheOtherComputerShowsOnScreen()
    {
        m_host->content->moveCursor(QTextCursor::Start);
        m_host->content->moveCursor(QTextCursor::Right, QTextCursor::MoveAnchor);
        m_host->content->moveCursor(QTextCursor::Right, QTextCursor::MoveAnchor);
        const Result<SyncReport> sent = m_other->changeAndSync(
            [](RecordDatabase &db) { writeText(db, 0, QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。白发渔樵江渚上。")); });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));

        const QString state = syncNow(*m_host);
        QVERIFY2(state.contains(QStringLiteral("取回另一台电脑的修改：1 章")), qPrintable(state));
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。白发渔樵江渚上。"));
        QCOMPARE(m_host->content->textCursor().position(), 2); // the caret stays where the author left it
        QCOMPARE(m_host->list->currentRow(), 0);
        // The window writes on as before: the next key goes into the merged text and into the record.
        QTest::keyClick(m_host->content, Qt::Key_End, Qt::ControlModifier);
        typeText(m_host->content, QStringLiteral("惯看秋月春风。"));
        QVERIFY(waitForUpdateTicks(m_host->window.get(), 2));
        QCOMPARE(m_host->window->session()->shownAsStored().text,
                 QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。白发渔樵江渚上。惯看秋月春风。"));
    }

    void editOnBothKeepsTheScreenAndVersionsTheOther()
    {
        QTest::keyClick(m_host->content, Qt::Key_End, Qt::ControlModifier);
        typeText(m_host->content, QStringLiteral("笔记本上写的。"));
        QVERIFY(waitForUpdateTicks(m_host->window.get(), 2));
        const Result<SyncReport> sent =
            m_other->changeAndSync([](RecordDatabase &db) { writeText(db, 0, QStringLiteral("家里改写的第一回。")); });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));

        const QString state = syncNow(*m_host);
        QVERIFY2(state.contains(QStringLiteral("两台电脑都改了“第一回”")), qPrintable(state));
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。笔记本上写的。"));

        // 历史版本 holds the other computer's text under its reason.
        QTest::keyClick(m_host->content, Qt::Key_F9);
        auto *history = m_host->window->findChild<HistoryWindow *>(QStringLiteral("历史版本"));
        QVERIFY(history);
        auto *versions = history->findChild<QListWidget *>(QStringLiteral("版本列表"));
        QVERIFY(versions);
        int other = -1;
        for (int row = 0; row < versions->count(); ++row) {
            if (versions->item(row)->text().contains(QStringLiteral("另一台电脑")))
                other = row;
        }
        QVERIFY2(other >= 0, qPrintable(itemTexts(versions).join(u'|')));
        // Counted as the count label counts, and compared with the text this computer kept: all of
        // "笔记本上写的" is gone from it and "家里改写的" is new in it.
        const QString row = versions->item(other)->text();
        QVERIFY2(row.contains(QStringLiteral("  9字  ")), qPrintable(row));
        QVERIFY2(!row.contains(QStringLiteral("+0 / −0")), qPrintable(row));
        const QByteArray sql = "SELECT text FROM versions WHERE reason = "
                               + QByteArray::number(int(VersionReason::OtherComputer));
        sqlite3 *db = nullptr;
        QStringList texts;
        QCOMPARE(sqlite3_open_v2(paths::companionDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        {
            SqliteStatement select(db, sql.constData());
            while (select.next())
                texts.append(text_blobs::load(db, select.integer(0)));
        }
        sqlite3_close(db);
        QCOMPARE(texts, QStringList{QStringLiteral("家里改写的第一回。")});
        history->close();

        // And this computer's text went up: the other computer gets it with its next sync.
        QVERIFY(m_other->sync().ok());
    }

    void chaptersAddedOrRemovedOverThereChangeTheList()
    {
        // The author is in 第二回; over there a chapter is added and 第三回 deleted.
        QTest::mouseClick(m_host->list->viewport(), Qt::LeftButton, {},
                          m_host->list->visualItemRect(m_host->list->item(1)).center());
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("是非成败转头空。"));
        const Result<SyncReport> sent = m_other->changeAndSync([](RecordDatabase &db) {
            db.goTop();
            db.skip(2);
            db.markDeleted();
            QVERIFY(db.removeDeleted().ok());
            db.appendBlank();
            QVERIFY(db.writeFields(toDiskText(QStringLiteral("一壶浊酒喜相逢。")), QStringLiteral("第四回")));
        });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));

        const QString state = syncNow(*m_host);
        QVERIFY2(state.startsWith(QStringLiteral("已同步")), qPrintable(state));
        QCOMPARE(itemTexts(m_host->list), (QStringList{QStringLiteral("第一回"), QStringLiteral("第二回"), QStringLiteral("第四回")}));
        QCOMPARE(m_host->list->currentRow(), 1);
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("是非成败转头空。"));
        // The new chapter is a chapter like any other: a click shows it.
        QTest::mouseClick(m_host->list->viewport(), Qt::LeftButton, {},
                          m_host->list->visualItemRect(m_host->list->item(2)).center());
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("一壶浊酒喜相逢。"));
    }

    // Chapters both computers changed are listed after the sync, not modal; a click on a name shows it.
    void conflictsAreJumps()
    {
        auto typeInto = [this](int row, const QString &text) {
            QTest::mouseClick(m_host->list->viewport(), Qt::LeftButton, {},
                              m_host->list->visualItemRect(m_host->list->item(row)).center());
            QTest::keyClick(m_host->content, Qt::Key_End, Qt::ControlModifier);
            typeText(m_host->content, text);
            QVERIFY(waitForUpdateTicks(m_host->window.get(), 2));
        };
        typeInto(2, QStringLiteral("笔记本的第三回。"));
        typeInto(0, QStringLiteral("笔记本的第一回。"));
        const Result<SyncReport> sent = m_other->changeAndSync([](RecordDatabase &db) {
            writeText(db, 0, QStringLiteral("家里的第一回。"));
            writeText(db, 2, QStringLiteral("家里的第三回。"));
        });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));
        syncNow(*m_host);

        auto *conflicts = m_host->window->findChild<QDialog *>(QStringLiteral("同步冲突"));
        QVERIFY(conflicts);
        QVERIFY(conflicts->isVisible());
        QVERIFY(!conflicts->isModal());
        auto *names = conflicts->findChild<QListWidget *>(QStringLiteral("冲突章节"));
        QCOMPARE(itemTexts(names), (QStringList{QStringLiteral("第一回"), QStringLiteral("第三回")}));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(1)).center());
        QCOMPARE(m_host->list->currentRow(), 2);
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("青山依旧在，几度夕阳红。笔记本的第三回。"));
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
        QCOMPARE(m_host->list->currentRow(), 0);
        QCOMPARE(m_host->content->toPlainText(), QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。笔记本的第一回。"));
    }

    // The day's figures merge by the larger of the two computers' figures: the window's own, still
    // running, must not write its smaller ones over them, nor count the chapters that came in as typed.
    void dayFiguresGoOnFromTheMerged()
    {
        m_recorder = std::make_unique<DayRecorder>(&m_host->machine.database());
        DayRecorder &recorder = *m_recorder;
        QVERIFY(recorder.start(paths::chapterDatabase()).ok());
        m_host->window->setDayRecorder(&recorder);
        auto click = [this](int row) {
            QTest::mouseClick(m_host->list->viewport(), Qt::LeftButton, {},
                              m_host->list->visualItemRect(m_host->list->item(row)).center());
        };
        click(1);
        click(0); // the chapter is shown with the figures following it
        QTest::keyClick(m_host->content, Qt::Key_End, Qt::ControlModifier);
        typeText(m_host->content, QStringLiteral("笔记本。"));
        QVERIFY(waitForUpdateTicks(m_host->window.get(), 2));
        QCOMPARE(recorder.today().netChars, 4);

        // Over there the author wrote 50 characters today, 30 of them into 第二回.
        DayFigures there;
        there.day = recorder.today().day;
        there.netChars = 50;
        there.typedChars = 50;
        m_other->storeDay(there);
        const Result<SyncReport> sent = m_other->changeAndSync([](RecordDatabase &db) {
            writeText(db, 1, QStringLiteral("是非成败转头空。") + QString(30, QChar(u'字')));
        });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));
        QVERIFY(syncNow(*m_host).startsWith(QStringLiteral("已同步")));

        QCOMPARE(recorder.today().netChars, 50);
        typeText(m_host->content, QStringLiteral("又写。"));
        QVERIFY(waitForUpdateTicks(m_host->window.get(), 2));
        QCOMPARE(recorder.today().netChars, 53);
        QCOMPARE(DayFiguresStore(&m_host->machine.database()).day(there.day)->netChars, 53);
    }

    // A card made over there shows in an open 设定 window at once; what the author is filling in there
    // stays.
    void cardsArriveInTheOpenCardBook()
    {
        for (QAction *action : m_host->window->tools()->tools()) {
            if (action->text() == u"设定")
                action->trigger();
        }
        auto *book = m_host->window->findChild<QWidget *>(QStringLiteral("设定"));
        QVERIFY(book && book->isVisible());
        auto *name = book->findChild<QLineEdit *>(QStringLiteral("设定名称"));
        QVERIFY(name);
        name->setText(QStringLiteral("刘备"));
        Card card;
        card.category = QStringLiteral("人物");
        card.name = QStringLiteral("关羽");
        m_other->addCard(card);
        QVERIFY(m_other->sync().ok());

        QVERIFY(syncNow(*m_host).startsWith(QStringLiteral("已同步")));
        auto *tree = book->findChild<QTreeWidget *>(QStringLiteral("设定列表"));
        QVERIFY(tree);
        QStringList names;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            names.append((*it)->text(0));
        QVERIFY2(names.contains(QStringLiteral("关羽（0）")), qPrintable(names.join(u'|')));
        QCOMPARE(name->text(), QStringLiteral("刘备"));
    }

    // Keys typed after 立即同步 was clicked, before the merge ran, with no update tick in between:
    // the merge writes them first and counts them as this computer's change.
    void typingDuringTheSyncSurvives()
    {
        const Result<SyncReport> sent =
            m_other->changeAndSync([](RecordDatabase &db) { writeText(db, 0, QStringLiteral("家里改写的第一回。")); });
        QVERIFY2(sent.ok(), qPrintable(sent.message()));
        m_host->window->updateTimer()->stop();
        const QString state = syncNow(*m_host, [this] {
            QTest::keyClick(m_host->content, Qt::Key_End, Qt::ControlModifier);
            typeText(m_host->content, QStringLiteral("同步时打的字。"));
        });
        m_host->window->updateTimer()->start();
        QVERIFY2(state.startsWith(QStringLiteral("已同步")), qPrintable(state));
        const QString typed = QStringLiteral("滚滚长江东逝水，浪花淘尽英雄。同步时打的字。");
        QCOMPARE(m_host->content->toPlainText(), typed);
        QCOMPARE(m_host->window->session()->shownAsStored().text, typed);
        QVERIFY(state.contains(QStringLiteral("两台电脑都改了“第一回”")));
    }
};

QTEST_MAIN(TestSyncLive)
#include "test_sync_live.moc"
