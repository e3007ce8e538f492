// 云同步 between two program folders playing two computers, through a real WebDAV server (rclone) and
// a proxy in the test that misbehaves on request; a plain folder as the other kind of target. After
// every case every database on both computers passes SQLite's integrity check.
#include "command_run.h"
#include "corpus.h"
#include "database_checks.h"
#include "webdav_server.h"

#include "platform/instance_lock.h"
#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/version_store.h"
#include "storage/data_paths.h"
#include "storage/companion_migrations.h"
#include "storage/database_backup.h"
#include "storage/time_machine.h"
#include "storage/sqlite_statement.h"
#include "storage/sync/chapter_merge.h"
#include "storage/sync/local_folder_transport.h"
#include "storage/sync/snapshot.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_head.h"
#include "storage/sync/sync_lease.h"
#include "storage/sync/sync_state.h"
#include "storage/sync/webdav_transport.h"
#include "storage/text_blobs.h"
#include "storage/cards/card_store.h"
#include "storage/shape/novel_shape.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace aurvane;
using namespace aurvane::test;

namespace {

using Chapters = QList<QPair<QString, QString>>; // name, text (widget form)

// A clock a second further on at every reading: later changes are later, whichever computer made them.
WallClock stepClock()
{
    // One counter serves the clocks of both computers and runs on through the whole program.
    // Reading number n is the real time plus n seconds, so two changes made within the same second
    // still get different times, in the order they were made. A counter for each computer would
    // let an earlier change on one side look later than a newer one on the other.
    static qint64 seconds = 0;
    return [] { return QDateTime::currentDateTimeUtc().addSecs(++seconds); };
}

// One computer: a program folder of its own. Each call points the program's paths at it first.
class Computer
{
public:
    // The name goes to the sync engine as this computer's name; the folder itself is a temporary
    // one made with the object.
    explicit Computer(const QString &name)
        : m_name(name)
    {
    }
    QString path() const { return m_dir.path(); }
    // The override is one global setting, so the last computer to call this owns every paths::
    // result. A method that goes through paths:: has to call it first, as another computer may
    // have run in between.
    void use() const { setProgramDirOverride(m_dir.path()); }

    // Builds the chapter database in two steps: the records are made with their names, then
    // reopened to receive the texts. A failing QVERIFY in a helper like this marks the case as
    // failed but returns from the helper alone; the calling case runs on.
    void create(const Chapters &chapters) const
    {
        use();
        QDir().mkpath(path() + QStringLiteral("/小说数据"));
        QStringList names;
        for (const auto &chapter : chapters)
            names.append(chapter.first);
        QVERIFY(RecordDatabase::create(paths::chapterDatabase(), names).ok());
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()).ok());
        // The record numbers are paired with the chapters by position, which relies on the records
        // standing in the order the names were given.
        const QList<qint64> recnos = db.recordIds();
        for (qsizetype i = 0; i < chapters.size(); ++i)
            QVERIFY(db.writeFields(recnos[i], toDiskText(chapters[i].second), chapters[i].first));
    }

    // Reads names and texts straight from the database in list order, the texts decoded again to
    // the form create() was given, so two computers can be compared with one QCOMPARE. A database
    // that doesn't open gives an empty list.
    Chapters chapters() const
    {
        use();
        RecordDatabase db;
        Chapters out;
        if (!db.open(paths::chapterDatabase()))
            return out;
        for (const qint64 recno : db.recordIds())
            out.append({db.readName(recno), fromDiskText(db.readText(recno))});
        return out;
    }

    // Replaces the text of the chapter at position `row`, counted from 0. The name is read and
    // written back because writeFields takes both fields together.
    void edit(int row, const QString &text) const
    {
        use();
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()).ok());
        const qint64 recno = db.recordIds().value(row);
        QVERIFY(db.writeFields(recno, toDiskText(text), db.readName(recno)));
    }

    // Adds a chapter as the last row. This writeFields takes no record number and works on the
    // current record, so appendBlank has to come before it.
    void append(const QString &name, const QString &text) const
    {
        use();
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()).ok());
        db.goTop();
        db.appendBlank();
        QVERIFY(db.writeFields(toDiskText(text), name));
    }

    // Deletes in two steps: the record at `row` is reached by skipping from the top and marked,
    // then removeDeleted takes marked records out. Later rows move up by one, so row numbers noted
    // earlier no longer fit.
    void remove(int row) const
    {
        use();
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()).ok());
        db.goTop();
        db.skip(row);
        db.markDeleted();
        QVERIFY(db.removeDeleted().ok());
    }

    // Runs one complete sync with a fresh engine. Nothing is carried over in memory from one call
    // to the next: what a computer knows of earlier syncs has to come from its program folder, as
    // it would after a restart of the program.
    Result<SyncReport> sync(SyncTransport &transport) const
    {
        use();
        SyncEngine engine(&transport, m_name);
        return engine.run();
    }

    // Texts of the versions taken for the other computer's text.
    QStringList otherComputerVersions() const
    {
        // The reason is stored as the number of its enum value, hence the cast. The `text` column
        // holds ids into the text table, so companionColumn is told to look each one up; the
        // result runs from the oldest version to the newest.
        const QByteArray sql = "SELECT text FROM versions WHERE reason = "
                               + QByteArray::number(int(VersionReason::OtherComputer)) + " ORDER BY id";
        return companionColumn(sql.constData(), true);
    }

    // The recycle bin keeps the name in its own column, so no lookup in the text table is needed.
    QStringList recycled() const { return companionColumn("SELECT name FROM recycle_bin ORDER BY id", false); }

    // The novel's shape as the writing window changes it: on the companion database, by list row.
    void withMachine(const std::function<void(TimeMachine &, const QList<qint64> &rows)> &change) const
    {
        // Hands `change` an open TimeMachine and the live record numbers, where the index is the
        // list row and the value is the record number: rows[2] is the record of the third chapter.
        // If either database fails to open, `change` isn't called and the case is marked as
        // failed.
        use();
        QList<qint64> rows;
        {
            // The inner scope ends the use of the chapter database before the companion database
            // is opened and changed.
            RecordDatabase db;
            QVERIFY(db.open(paths::chapterDatabase()).ok());
            rows = db.liveRecordIds();
        }
        // The stepping clock gives changes made through this machine times that compare clearly
        // with those of the other computer.
        TimeMachine machine(stepClock());
        QVERIFY(machine.open(paths::companionDatabase()));
        change(machine, rows);
    }
    // Each row's state and the volumes' first rows with their names, as "row:state" and "row=name".
    QStringList shape() const
    {
        // Turns record numbers into rows, because the numbers may differ between the computers
        // while the rows can be compared. Three plain chapters with a volume starting at the
        // second one give "0:0", "1:0", "2:0", "1=name".
        QStringList out;
        withMachine([&](TimeMachine &machine, const QList<qint64> &rows) {
            const NovelShapeData shape = machine.shape().read();
            for (qsizetype row = 0; row < rows.size(); ++row)
                out.append(QStringLiteral("%1:%2").arg(row).arg(int(shape.stateOf(rows[row]))));
            QStringList volumes;
            // indexOf gives -1 for a volume whose first record isn't among the live rows, so such
            // a volume shows up in the comparison as "-1=name" instead of vanishing from it.
            for (const Volume &volume : shape.volumes)
                volumes.append(QStringLiteral("%1=%2").arg(rows.indexOf(volume.firstRecno)).arg(volume.name));
            // Volumes are sorted by their text apart from the states, so the order in which the
            // database returns them doesn't matter, while the states stay in row order in front.
            volumes.sort();
            out += volumes;
        });
        return out;
    }
    // "category/name: description" of every card, sorted.
    QStringList cards() const
    {
        QStringList out;
        withMachine([&](TimeMachine &machine, const QList<qint64> &) {
            for (const Card &card : CardStore(&machine.database()).all())
                out.append(card.category + u'/' + card.name + QStringLiteral(": ") + card.description);
        });
        // The two computers may have added the same cards in a different order; sorting leaves
        // just the contents to compare.
        out.sort();
        return out;
    }
    // The store gets the stepping clock so that a card added or described later in a case also
    // carries a later time, which the merge needs to tell the newer text.
    void addCard(const QString &category, const QString &name, const QString &description) const
    {
        withMachine([&](TimeMachine &machine, const QList<qint64> &) {
            Card card;
            card.category = category;
            card.name = name;
            card.description = description;
            QVERIFY(CardStore(&machine.database(), stepClock()).add(card).ok());
        });
    }
    // Goes by name alone, so cards of that name in every category get the new description. An
    // unknown name changes nothing and fails nothing.
    void describeCard(const QString &name, const QString &description) const
    {
        withMachine([&](TimeMachine &machine, const QList<qint64> &) {
            CardStore store(&machine.database(), stepClock());
            for (Card card : store.all()) {
                if (card.name == name) {
                    card.description = description;
                    QVERIFY(store.update(card).ok());
                }
            }
        });
    }

    // One column of a query on the companion database; `textIds`: the column names rows of `texts`.
    QStringList companionColumn(const char *sql, bool textIds) const
    {
        // Opens the file directly and read-only instead of through TimeMachine, so looking at a
        // computer's data can't create the database or bring its schema up to date. A missing file
        // gives an empty list.
        use();
        sqlite3 *db = nullptr;
        QStringList values;
        if (sqlite3_open_v2(paths::companionDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // The statement lives inside the if block and is gone before sqlite3_close below;
            // SQLite refuses to close a connection that still has an open statement.
            SqliteStatement select(db, sql);
            while (select.next())
                values.append(textIds ? text_blobs::load(db, select.integer(0)) : select.text(0));
        }
        // Runs after a failed open too: SQLite hands back a handle even then, and it has to be
        // released. Closing a null handle does nothing.
        sqlite3_close(db);
        return values;
    }

    // Every database this computer holds: both live files, the backups and the kept base.
    QStringList unsoundDatabases() const
    {
        // Gives "path: verdict" for each database that doesn't answer "ok", so a failed comparison
        // with an empty list prints which file is damaged and how.
        QStringList unsound;
        QStringList files{path() + QStringLiteral("/小说数据/data.edb"), path() + QStringLiteral("/小说数据/写作记录.db")};
        const QDir backups(path() + QStringLiteral("/小说数据备份"));
        for (const QString &file : backups.entryList(QDir::Files))
            files.append(backups.filePath(file));
        for (const QString &file : files) {
            // A computer need not have both files: one refused before its first sync has no
            // companion database yet, and that is no damage.
            if (!QFileInfo::exists(file))
                continue;
            const QString verdict = integrityCheck(file);
            if (verdict != QLatin1String("ok"))
                unsound.append(file + QStringLiteral(": ") + verdict);
        }
        return unsound;
    }

private:
    // Deletes the program folder when the Computer goes, so whatever is to be checked on disk must
    // be checked before then.
    QTemporaryDir m_dir;
    QString m_name;
};

// Gives three chapters whether or not the corpus is at hand. Corpus texts are cut to 3000 UTF-16
// units each.
Chapters threeChapters()
{
    const QList<CorpusChapter> book = corpusChapters(QStringLiteral("三国演义.txt"));
    Chapters chapters;
    for (int i = 0; i < 3 && i < book.size(); ++i)
        chapters.append({book[i].name, book[i].text.left(3000)});
    // Fewer than three corpus chapters are thrown away rather than filled up, since the cases
    // address rows 0 to 2.
    if (chapters.size() < 3)
        chapters = {{QStringLiteral("第一章"), QStringLiteral("滚滚长江东逝水")},
                    {QStringLiteral("第二章"), QStringLiteral("浪花淘尽英雄")},
                    {QStringLiteral("第三章"), QStringLiteral("是非成败转头空")}};
    return chapters;
}

// Reads head.json from the server's folder on disk and not through a transport, so the check
// doesn't depend on the code under test for the download or on any fault set in a proxy. No file
// means nullopt.
std::optional<SyncHead> headIn(const QString &folder)
{
    QFile file(folder + QStringLiteral("/head.json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return SyncHead::fromJson(file.readAll());
}

} // namespace

// Most cases follow one pattern: shareNovel() gives both computers the same novel, each side is
// changed through its Computer, and the syncs are then run in a chosen order. That order matters:
// the side that syncs second is the one that finds the other's snapshot and merges.
class TestSync : public QObject
{
    Q_OBJECT

private:
    // These three are made anew by init() and dropped by cleanup() for each case and each data
    // row, so no row sees the snapshots or folders of another.
    std::unique_ptr<WebDavServer> m_server;
    std::unique_ptr<Computer> m_a;
    std::unique_ptr<Computer> m_b;

    // Reaches the novel's folder on the server without the proxy. The path has to match the one in
    // through() and in remoteFolder(), or the cases would look at different folders.
    std::unique_ptr<WebDavTransport> direct(const QString &password = WebDavServer::password()) const
    {
        return std::make_unique<WebDavTransport>(syncFolderUrl(QUrl(m_server->url()), QStringLiteral("/Aurvane/书/")),
                                                 WebDavServer::user(), password, 10);
    }
    // The same folder and login as direct(), with the proxy in between. Faults and hooks set on
    // the proxy touch just the requests sent through this transport. The proxy has to outlive its
    // use.
    std::unique_ptr<WebDavTransport> through(const FaultyProxy &proxy) const
    {
        return std::make_unique<WebDavTransport>(syncFolderUrl(QUrl(proxy.url()), QStringLiteral("/Aurvane/书/")),
                                                 WebDavServer::user(), WebDavServer::password(), 10);
    }
    // The novel's folder as it lies on the server's disk, for checks of what really arrived.
    QString remoteFolder() const { return m_server->root() + QStringLiteral("/Aurvane/书"); }

    // A on the server with three chapters, B pulled into a fresh program folder.
    void shareNovel()
    {
        // The starting point for the cases: afterwards both computers hold equal chapters and have
        // one snapshot in common, so a later difference can be put down to the side that made it.
        // It uses direct(), so a case can set up its proxy faults afterwards without disturbing
        // this step.
        m_a->create(threeChapters());
        m_b->create({{QString(), QString()}}); // the starter database: one empty chapter
        auto transport = direct();
        const Result<SyncReport> pushed = m_a->sync(*transport);
        QVERIFY2(pushed.ok(), qPrintable(pushed.message()));
        QVERIFY(pushed.value().pushed);
        const Result<SyncReport> pulled = m_b->sync(*transport);
        QVERIFY2(pulled.ok(), qPrintable(pulled.message()));
        QVERIFY(pulled.value().pulled);
        // The empty starter chapter doesn't count as something of B's own to send, so the first
        // sync there is a pull and nothing more.
        QVERIFY(!pulled.value().pushed);
        QCOMPARE(m_b->chapters(), m_a->chapters());
    }

private Q_SLOTS:
    // Qt Test calls this before each case and before each row of a data-driven case, so every one
    // of them starts with a new server and two new folders.
    void init()
    {
        m_server = std::make_unique<WebDavServer>();
        QVERIFY2(m_server->isRunning(), "rclone serve webdav did not start");
        m_a = std::make_unique<Computer>(QStringLiteral("家里"));
        m_b = std::make_unique<Computer>(QStringLiteral("笔记本"));
    }

    void cleanup()
    {
        // The pointers are null when init() stopped early because the server didn't start. The
        // databases have to be checked before the resets below, which delete the temporary
        // folders.
        if (m_a && m_b) {
            QCOMPARE(m_a->unsoundDatabases(), QStringList());
            QCOMPARE(m_b->unsoundDatabases(), QStringList());
        }
        m_a.reset();
        m_b.reset();
        m_server.reset();
        // Without this the paths would still point into a folder that has just been deleted.
        setProgramDirOverride({});
    }

    // The command line as a script uses it: configure, push from one folder, pull into an empty one,
    // then a sync with nothing new.
    void commandLineFirstPushAndPullIntoEmpty()
    {
        // Walks through the whole life of the command in one case, as each run builds on the
        // settings and snapshots the runs before it left behind.
        m_a->create(threeChapters());
        m_b->create({{QString(), QString()}});
        // The commands started below take the password from this process's environment, so it has
        // to be set before the first run.
        qputenv("AURVANE_SYNC_PASSWORD", WebDavServer::password().toUtf8());
        const QStringList configure{QStringLiteral("sync"), QStringLiteral("--configure"), m_server->url(),
                                    QStringLiteral("--user"), WebDavServer::user(), QStringLiteral("--folder"),
                                    QStringLiteral("/小说/")};
        // Plain HTTP needs the author's consent.
        CommandRun refused = runCommand(m_a->path(), configure);
        // Exit code 2 marks the refusals tested in this file: no consent to HTTP, a wrong
        // password, a folder in use. A sync that finds nothing new still ends with 0.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("--allow-http")), qPrintable(refused.err));
        // Each program folder keeps its own settings, so both have to be configured, this time
        // with the consent.
        for (const Computer *computer : {m_a.get(), m_b.get()}) {
            const CommandRun saved = runCommand(computer->path(), configure + QStringList{QStringLiteral("--allow-http")});
            QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        }
        const CommandRun pushed = runCommand(m_a->path(), {QStringLiteral("sync")});
        QVERIFY2(pushed.exitCode == 0, qPrintable(pushed.err));
        QCOMPARE(pushed.lines(), QStringList{QStringLiteral("已上传快照 1")});
        // The head is looked for under the folder given to --folder, not under remoteFolder(),
        // which belongs to the cases that build their own transports.
        QVERIFY(headIn(m_server->root() + QStringLiteral("/小说")).has_value());

        const CommandRun pulled = runCommand(m_b->path(), {QStringLiteral("sync")});
        QVERIFY2(pulled.exitCode == 0, qPrintable(pulled.err));
        // All three chapters of the first computer count as fetched, as none of them existed here
        // before.
        QVERIFY2(pulled.out.contains(QStringLiteral("取回另一台电脑的修改：3 章")), qPrintable(pulled.out));
        QCOMPARE(m_b->chapters(), m_a->chapters());
        // The starter chapter went the safe way, and a backup came first.
        QVERIFY(!QDir(m_b->path() + QStringLiteral("/小说数据备份")).isEmpty());

        // The second sync on the same computer must see that its state already matches the server
        // and say so, not pull or push again.
        const CommandRun again = runCommand(m_b->path(), {QStringLiteral("sync")});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.lines(), QStringList{QStringLiteral("已同步：没有新的修改")});

        // The password never lands in a file of the program folder.
        for (const QString &file : QDir(m_a->path() + QStringLiteral("/小说数据")).entryList(QDir::Files)) {
            // The raw bytes are searched, databases included, so the password would be found
            // wherever it stood as plain UTF-8 text.
            QFile f(m_a->path() + QStringLiteral("/小说数据/") + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(WebDavServer::password().toUtf8()), qPrintable(file));
        }

        // The variable is used for each run anew, so changing it is enough to test a wrong
        // password without configuring again.
        qputenv("AURVANE_SYNC_PASSWORD", "wrong");
        const CommandRun wrong = runCommand(m_a->path(), {QStringLiteral("sync")});
        QCOMPARE(wrong.exitCode, 2);
        QVERIFY2(wrong.err.contains(QStringLiteral("密码")), qPrintable(wrong.err));
        // Removed so that the next run has to fall back on standard input; it would otherwise also
        // reach every command started after this case.
        qunsetenv("AURVANE_SYNC_PASSWORD");
        // From standard input when there is neither a key store nor the variable.
        const CommandRun fromInput = runCommand(m_a->path(), {QStringLiteral("sync")}, WebDavServer::password().toUtf8() + '\n');
        QVERIFY2(fromInput.exitCode == 0, qPrintable(fromInput.err));
    }

    // Holds the folder's lock in the test process itself, then starts the command as a second
    // process that must turn away before it touches any data.
    void commandLineRefusesWhileTheProgramRuns()
    {
        m_a->create(threeChapters());
        const QString chapters = m_a->path() + QStringLiteral("/小说数据/data.edb");
        QFile before(chapters);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Taken before the lock and the commands, to be compared byte for byte at the end.
        const QByteArray bytes = before.readAll();
        // The lock is held until this object goes at the end of the case, so both commands below
        // meet it.
        InstanceLock running;
        QCOMPARE(running.acquire(m_a->path()), InstanceLock::Outcome::Acquired);
        // Both forms are tried, as saving the settings writes to the program folder just as a sync
        // does.
        for (const QStringList &arguments : {QStringList{QStringLiteral("sync")},
                                             QStringList{QStringLiteral("sync"), QStringLiteral("--configure"),
                                                         m_server->url(), QStringLiteral("--allow-http")}}) {
            const CommandRun refused = runCommand(m_a->path(), arguments);
            QCOMPARE(refused.exitCode, 2);
            QVERIFY2(refused.err.contains(QStringLiteral("正在使用")), qPrintable(refused.err));
        }
        // A companion database here would mean that the command had opened the folder's data
        // before noticing the lock.
        QVERIFY(!QFileInfo::exists(m_a->path() + QStringLiteral("/小说数据/写作记录.db")));
        QFile after(chapters);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    void oneSidedEditsTravel()
    {
        shareNovel();
        auto transport = direct();
        m_a->edit(1, QStringLiteral("第二章，在家里改过。"));
        QVERIFY(m_a->sync(*transport).value().pushed);
        const Result<SyncReport> pulled = m_b->sync(*transport);
        QVERIFY2(pulled.ok(), qPrintable(pulled.message()));
        // The count covers the chapter that changed, not the three chapters of the novel.
        QCOMPARE(pulled.value().chaptersFromOther, 1);
        QCOMPARE(pulled.value().conflicts, QStringList());
        QCOMPARE(m_b->chapters(), m_a->chapters());

        // The way back: the side that pulled last now makes the change, which shows that a pull
        // leaves a base from which the next edit is recognised as its own.
        m_b->edit(2, QStringLiteral("第三章，在笔记本上改过。"));
        QVERIFY(m_b->sync(*transport).value().pushed);
        QVERIFY(m_a->sync(*transport).value().pulled);
        QCOMPARE(m_a->chapters(), m_b->chapters());
        QCOMPARE(m_a->chapters()[2].second, QStringLiteral("第三章，在笔记本上改过。"));
        // Nothing new: one request or a few, far below what a service allows.
        const Result<SyncReport> idle = m_a->sync(*transport);
        QVERIFY(idle.ok());
        QVERIFY(!idle.value().pulled && !idle.value().pushed);
        QVERIFY2(idle.value().requests <= 10, qPrintable(QString::number(idle.value().requests)));
    }

    // Chapter states follow the chapter's identity, wherever it moved; a state changed on one side
    // travels, one changed on both keeps this computer's.
    void chapterStatesFollowTheChapter()
    {
        // Three situations in one merge: row 0 is changed by A alone, row 1 by B alone, row 2 by
        // both, to Banked on A and to Published on B.
        shareNovel();
        auto transport = direct();
        m_a->withMachine([](TimeMachine &machine, const QList<qint64> &rows) {
            QVERIFY(machine.shape().setState({rows[0]}, ChapterState::Published).ok());
            QVERIFY(machine.shape().setState({rows[2]}, ChapterState::Banked).ok());
        });
        m_b->withMachine([](TimeMachine &machine, const QList<qint64> &rows) {
            QVERIFY(machine.shape().setState({rows[1]}, ChapterState::Banked).ok());
            QVERIFY(machine.shape().setState({rows[2]}, ChapterState::Published).ok());
        });
        QVERIFY(m_a->sync(*transport).value().pushed);
        const Result<SyncReport> merged = m_b->sync(*transport);
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
        QVERIFY(merged.value().pushed);
        // Published shows as 2 and Banked as 1. Row 0 takes A's 2, row 1 keeps B's 1, and row 2
        // keeps B's 2 because B is the computer doing the merge.
        const QStringList expected{QStringLiteral("0:2"), QStringLiteral("1:1"), QStringLiteral("2:2")};
        QCOMPARE(m_b->shape(), expected);
        // A takes the merged states, row 2 included: it has changed nothing since its own push, so
        // its Banked there is no longer a change of its own.
        QVERIFY(m_a->sync(*transport).ok());
        QCOMPARE(m_a->shape(), expected);

        // A chapter added over there with a state brings its state along.
        m_a->append(QStringLiteral("第四章"), QStringLiteral("新的一章。"));
        QVERIFY(m_a->sync(*transport).ok()); // gives the new record its identity
        m_a->withMachine([](TimeMachine &machine, const QList<qint64> &rows) {
            QVERIFY(machine.shape().setState({rows[3]}, ChapterState::Banked).ok());
        });
        QVERIFY(m_a->sync(*transport).value().pushed); // a state alone is worth a snapshot
        QVERIFY(m_b->sync(*transport).value().pulled);
        QCOMPARE(m_b->shape(), expected + QStringList{QStringLiteral("3:1")});
    }

    // Volumes follow the side that changed them last.
    void volumesFollowTheLastChange()
    {
        // The volume passes through three stages that build on each other: started on A, renamed
        // on B, removed on A. Each step is synced to both sides before the next, so there is one
        // last change to follow every time.
        shareNovel();
        auto transport = direct();
        m_a->withMachine([](TimeMachine &machine, const QList<qint64> &rows) {
            QVERIFY(machine.shape().startVolume(rows[1], QStringLiteral("第二卷 风起")).ok());
        });
        QVERIFY(m_a->sync(*transport).value().pushed);
        QVERIFY(m_b->sync(*transport).value().pulled);
        QVERIFY(m_b->shape().contains(QStringLiteral("1=第二卷 风起")));

        // The volume's id is read from B's own database rather than carried over from A.
        m_b->withMachine([](TimeMachine &machine, const QList<qint64> &) {
            const NovelShapeData shape = machine.shape().read();
            QVERIFY(machine.shape().renameVolume(shape.volumes.first().id, QStringLiteral("第二卷 云涌")).ok());
        });
        QVERIFY(m_b->sync(*transport).value().pushed);
        QVERIFY(m_a->sync(*transport).value().pulled);
        QCOMPARE(m_a->shape(), m_b->shape());
        QVERIFY(m_a->shape().contains(QStringLiteral("1=第二卷 云涌")));

        // Unchanged here, removed there: removed here too.
        m_a->withMachine([](TimeMachine &machine, const QList<qint64> &) {
            QVERIFY(machine.shape().removeVolume(machine.shape().read().volumes.first().id).ok());
        });
        QVERIFY(m_a->sync(*transport).value().pushed);
        QVERIFY(m_b->sync(*transport).value().pulled);
        // With the volume gone, the three plain states are all that is left. A volume kept by
        // mistake would add a fourth entry.
        QCOMPARE(m_b->shape(), (QStringList{QStringLiteral("0:0"), QStringLiteral("1:0"), QStringLiteral("2:0")}));
    }

    // Cards are a union: the same name in the same category is one card, whose newer text wins.
    void cardsMergeByUnion()
    {
        // B adds its cards before it has seen A's, so its sync has to join two sets that grew
        // apart; A's second sync then fetches the joined set.
        shareNovel();
        auto transport = direct();
        m_a->addCard(QStringLiteral("人物"), QStringLiteral("刘备"), QStringLiteral("字玄德"));
        QVERIFY(m_a->sync(*transport).value().pushed);
        m_b->addCard(QStringLiteral("人物"), QStringLiteral("关羽"), QStringLiteral("字云长"));
        m_b->addCard(QStringLiteral("地点"), QStringLiteral("刘备"), QStringLiteral("不是人物的同名卡"));
        QVERIFY(m_b->sync(*transport).ok());
        QVERIFY(m_a->sync(*transport).ok());
        // In the order of cards(), which sorts by character code: 人物 comes before 地点, and 关羽
        // before 刘备.
        const QStringList all{QStringLiteral("人物/关羽: 字云长"), QStringLiteral("人物/刘备: 字玄德"),
                              QStringLiteral("地点/刘备: 不是人物的同名卡")};
        QCOMPARE(m_a->cards(), all);
        QCOMPARE(m_b->cards(), all);

        // Both describe 刘备 anew; the later description wins on both, whichever syncs first.
        m_b->describeCard(QStringLiteral("刘备"), QStringLiteral("笔记本上的描述"));
        // Written second, so its time is the later one. describeCard goes by name, so on both
        // computers the 地点 card called 刘备 is described anew as well.
        m_a->describeCard(QStringLiteral("刘备"), QStringLiteral("家里后来的描述"));
        QVERIFY(m_b->sync(*transport).ok());
        QVERIFY(m_a->sync(*transport).ok());
        // B pushed its older text first and A answered with the newer one; B needs one more sync
        // to receive it.
        QVERIFY(m_b->sync(*transport).ok());
        QVERIFY(m_a->cards().contains(QStringLiteral("人物/刘备: 家里后来的描述")));
        QCOMPARE(m_b->cards(), m_a->cards());
        // The new descriptions replaced the old ones: still three cards, with no second 刘备 in
        // either category.
        QCOMPARE(m_a->cards().size(), 3);
    }

    // A pushes first, so the merge happens on B: B's text stays in the chapter, and A's text is
    // kept beside it as a version.
    void bothSidedEditKeepsThisTextAndTheOtherAsVersion()
    {
        shareNovel();
        auto transport = direct();
        const QString home = QStringLiteral("第一章：家里写的结尾。");
        const QString laptop = QStringLiteral("第一章：笔记本上写的结尾。");
        m_a->edit(0, home);
        m_b->edit(0, laptop);
        QVERIFY(m_a->sync(*transport).value().pushed);
        const Result<SyncReport> merged = m_b->sync(*transport);
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
        // Conflicts are reported by chapter name, and a renamed or differently named chapter would
        // fail here.
        QCOMPARE(merged.value().conflicts, QStringList{m_a->chapters()[0].first});
        QCOMPARE(m_b->chapters()[0].second, laptop);
        QCOMPARE(m_b->otherComputerVersions(), QStringList{home});
        // The merged novel isn't what A had uploaded, so B has to push it for A to learn of it.
        QVERIFY(merged.value().pushed);
        // The first computer takes the merged novel; the version of its own text comes along.
        QVERIFY(m_a->sync(*transport).ok());
        QCOMPARE(m_a->chapters(), m_b->chapters());
        QVERIFY(m_a->otherComputerVersions().contains(home));
    }

    void addedAndDeletedChaptersFollowTheirSide()
    {
        shareNovel();
        auto transport = direct();
        // Noted before the removal, after which the chapter can't be asked for its name any more.
        const QString gone = m_a->chapters()[2].first;
        m_a->remove(2);
        m_b->append(QStringLiteral("第四章 新的一章"), QStringLiteral("笔记本上新写的一章。"));
        QVERIFY(m_a->sync(*transport).value().pushed);
        const Result<SyncReport> merged = m_b->sync(*transport);
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
        // B hadn't touched the chapter A deleted, so the deletion carries over; the next check
        // shows that it went to the recycle bin and wasn't simply dropped.
        QCOMPARE(merged.value().chaptersRemoved, 1);
        QCOMPARE(m_b->recycled(), QStringList{gone});
        QVERIFY(m_a->sync(*transport).value().pulled);
        const Chapters expected = m_a->chapters();
        // Three chapters, less the one deleted on A, plus the one added on B.
        QCOMPARE(expected.size(), 3);
        QCOMPARE(expected[2].first, QStringLiteral("第四章 新的一章"));
        QCOMPARE(m_b->chapters(), expected);
    }

    // Two computers push at once: the second one's head.json lands between the first one's reading
    // and writing it. With If-Match honoured the first gets 412, merges and retries; where the server
    // ignores it, the next syncs find the lost snapshot through its parent. Nothing is lost either way.
    void raceForHead_data()
    {
        QTest::addColumn<bool>("honourIfMatch");
        QTest::newRow("If-Match honoured") << true;
        QTest::newRow("If-Match ignored") << false;
    }
    void raceForHead()
    {
        QFETCH(bool, honourIfMatch);
        shareNovel();
        FaultyProxy proxy(m_server->port());
        proxy.setHonourIfMatch(honourIfMatch);
        // A goes through the proxy while B goes straight to the server, so B's own write of
        // head.json doesn't set off the hook below.
        auto viaProxy = through(proxy);
        auto transport = direct();
        m_a->edit(0, QStringLiteral("家里改了第一章。"));
        m_b->edit(1, QStringLiteral("笔记本改了第二章。"));
        // The hook runs in the middle of A's sync, once A has uploaded what it needs and is about
        // to write head.json. B's whole sync happens there, so A's knowledge of the head is out of
        // date when its own write arrives.
        proxy.beforeNextPut(QStringLiteral("head.json"), [&] {
            const Result<SyncReport> other = m_b->sync(*transport);
            QVERIFY2(other.ok() && other.value().pushed, qPrintable(other.message()));
            // B's sync has pointed the program's paths at B's folder. Without switching back, the
            // rest of A's sync would read and write B's data.
            m_a->use();
        });
        const Result<SyncReport> first = m_a->sync(*viaProxy);
        QVERIFY2(first.ok(), qPrintable(first.message()));
        // The 412 shows that the race really took place, and `pulled` that A merged B's snapshot
        // within the same run instead of leaving it to the next one.
        if (honourIfMatch) {
            QVERIFY(proxy.answeredStatuses().contains(412));
            QVERIFY(first.value().pulled);
        }
        // B goes first, since in the ignored case its snapshot is the one that was overwritten in
        // head.json and it has to bring its change back. A then fetches the result, and B catches
        // up with whatever A added.
        for (const Computer *computer : {m_b.get(), m_a.get(), m_b.get()}) {
            const Result<SyncReport> round = computer->sync(*transport);
            QVERIFY2(round.ok(), qPrintable(round.message()));
        }
        QCOMPARE(m_a->chapters()[0].second, QStringLiteral("家里改了第一章。"));
        QCOMPARE(m_a->chapters()[1].second, QStringLiteral("笔记本改了第二章。"));
        QCOMPARE(m_b->chapters(), m_a->chapters());
        // The two edits were in different chapters, so neither text had to be set aside as a
        // version.
        QCOMPARE(m_a->otherComputerVersions(), QStringList());
    }

    // Passing trouble is waited out; lasting trouble fails with a reason and names no snapshot that
    // did not arrive whole.
    void serverTrouble_data()
    {
        // Each row describes one fault: the request it hits, the status it answers with, and how
        // many times. A status of 0 stands for a cut connection, and 100 times for trouble that
        // outlasts the retries.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathPart");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("succeeds");
        // Part of the message expected from a failed sync; the rows that succeed leave it empty
        // and it isn't looked at.
        QTest::addColumn<QString>("reason");
        QTest::newRow("401 once") << QByteArray("GET") << QStringLiteral("head.json") << 401 << 1 << true << QString();
        QTest::newRow("429 three times") << QByteArray() << QString() << 429 << 3 << true << QString();
        QTest::newRow("503 twice on the upload") << QByteArray("PUT") << QStringLiteral("snapshots") << 503 << 2 << true
                                                 << QString();
        // A 412 although nobody else wrote: the sync has to look at the head again and still get
        // its own snapshot through.
        QTest::newRow("412 on head.json") << QByteArray("PUT") << QStringLiteral("head.json") << 412 << 1 << true
                                          << QString();
        QTest::newRow("connection cut mid-upload") << QByteArray("PUT") << QStringLiteral("snapshots") << 0 << 1 << true
                                                   << QString();
        QTest::newRow("401 always") << QByteArray() << QString() << 401 << 100 << false << QStringLiteral("密码");
        QTest::newRow("503 always") << QByteArray() << QString() << 503 << 100 << false << QStringLiteral("太忙");
        QTest::newRow("full disk") << QByteArray("PUT") << QStringLiteral("snapshots") << 507 << 100 << false
                                   << QStringLiteral("空间已满");
        QTest::newRow("every upload cut") << QByteArray("PUT") << QStringLiteral("snapshots") << 0 << 100 << false
                                          << QStringLiteral("无法连接");
    }
    // Runs one push through a faulty proxy, then checks the server's disk, the report and finally
    // the other computer, so a sync that merely claims success is caught.
    void serverTrouble()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pathPart);
        QFETCH(int, status);
        QFETCH(int, times);
        QFETCH(bool, succeeds);
        QFETCH(QString, reason);
        shareNovel();
        // Taken after the novel is shared and before the faulty push, as the mark against which
        // the head is compared afterwards.
        const std::optional<SyncHead> before = headIn(remoteFolder());
        QVERIFY(before.has_value());
        // A big enough chapter that a cut lands inside the upload.
        QString longText;
        for (const CorpusChapter &chapter : corpusChapters(QStringLiteral("红楼梦.txt")).mid(0, 5))
            longText += chapter.text;
        // Without the corpus, one character repeated 200000 times stands in for the long chapter.
        m_a->edit(0, longText.isEmpty() ? QString(200000, QChar(0x5b57)) : longText);
        FaultyProxy proxy(m_server->port());
        proxy.inject({method, pathPart, status, times});
        auto viaProxy = through(proxy);
        const Result<SyncReport> outcome = m_a->sync(*viaProxy);
        // Makes sure that the fault was met at all; otherwise a row could pass without having
        // tested anything.
        QVERIFY(proxy.answeredStatuses().contains(status));
        const std::optional<SyncHead> after = headIn(remoteFolder());
        QVERIFY(after.has_value());
        // Whatever head.json names is there whole.
        QFile named(remoteFolder() + QStringLiteral("/snapshots/") + after->snapshot);
        QVERIFY(named.open(QIODevice::ReadOnly));
        // A snapshot's name is worked out from its bytes, so naming the file's content again and
        // getting the same name shows that it arrived complete. A cut-off file would give another
        // name.
        QCOMPARE(snapshot::nameOf(named.readAll()), after->snapshot);
        if (succeeds) {
            QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
            // One step exactly: the retries on the way must not count as snapshots of their own.
            QCOMPARE(after->sequence, before->sequence + 1);
        } else {
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.message().contains(reason), qPrintable(outcome.message()));
            // A failed sync must leave the head on the old snapshot, which the other computer can
            // still fetch.
            QCOMPARE(after->snapshot, before->snapshot);
            // Once the trouble is over, the same sync goes through.
            proxy.clearFaults();
            const Result<SyncReport> later = m_a->sync(*viaProxy);
            QVERIFY2(later.ok() && later.value().pushed, qPrintable(later.message()));
        }
        // B pulls directly in every row, which shows that what the retries left on the server is
        // usable by a computer that saw none of the trouble.
        QVERIFY(m_b->sync(*direct()).ok());
        QCOMPARE(m_b->chapters(), m_a->chapters());
    }

    // Pushes more snapshots than are kept, then checks that both the files and the head's history
    // have been cut to the same number.
    void onlyTheLastSnapshotsStay()
    {
        shareNovel();
        auto transport = direct();
        for (int i = 0; i < SyncHead::kKept + 3; ++i) {
            // The text differs in each round, as an unchanged novel would give nothing to push.
            m_a->edit(0, QStringLiteral("第 %1 次修改").arg(i));
            QVERIFY(m_a->sync(*transport).value().pushed);
        }
        const QStringList kept = QDir(remoteFolder() + QStringLiteral("/snapshots")).entryList(QDir::Files);
        QCOMPARE(kept.size(), SyncHead::kKept);
        QCOMPARE(headIn(remoteFolder())->history.size(), SyncHead::kKept);
        // The snapshot B synced last is no longer on the server by now: kKept + 3 newer ones have
        // followed it. B still has to catch up without it.
        QVERIFY(m_b->sync(*transport).ok());
        QCOMPARE(m_b->chapters(), m_a->chapters());
    }

    // A computer that writes keeps a lease; the other one is told while it holds, not once it lapsed.
    void leaseOfTheOtherComputer()
    {
        shareNovel();
        auto transport = direct();
        // SyncState::load() reads from the current program folder, so the paths have to point at A
        // for the lease to carry A's device id.
        m_a->use();
        SyncLease lease(transport.get(), SyncState::load().deviceId, QStringLiteral("家里"));
        // Writes the lease to the server; until then B would have nothing to find.
        QVERIFY(lease.refresh().ok());
        const Result<SyncReport> told = m_b->sync(*transport);
        QVERIFY2(told.ok(), qPrintable(told.message()));
        QCOMPARE(told.value().othersWriting, QStringList{QStringLiteral("家里")});
        QVERIFY(told.value().lines().contains(QStringLiteral("另一台电脑（家里）正在写这部小说")));
        // Its own lease says nothing to the computer that holds it.
        QCOMPARE(m_a->sync(*transport).value().othersWriting, QStringList());
        // Three minutes by the server's clock and the lease is stale.
        QFile file(remoteFolder() + u'/' + lease.fileName());
        // Setting a file's time needs the file to be open. The lease is aged on the server's disk,
        // which spares the case the real wait.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-SyncLease::kValidSeconds - 5),
                                 QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(m_b->sync(*transport).value().othersWriting, QStringList());
        // Renewed first so that the lease holds again. The empty answer that follows is then the
        // work of release() and not of the aged file time.
        QVERIFY(lease.refresh().ok());
        QVERIFY(lease.release().ok());
        QCOMPARE(m_b->sync(*transport).value().othersWriting, QStringList());
    }

    // A cloud-drive or USB folder: the same protocol, If-Match kept by the folder transport itself.
    void localFolderTarget()
    {
        // Runs the first push, the first pull and a conflict through a folder instead of a server.
        // The server from init() isn't used here.
        QTemporaryDir shared;
        // The subfolders don't exist yet; nothing in the case creates them, so that is left to the
        // transport.
        LocalFolderTransport folder(shared.path() + QStringLiteral("/Aurvane/书"));
        m_a->create(threeChapters());
        m_b->create({{QString(), QString()}});
        const Result<SyncReport> first = m_a->sync(folder);
        QVERIFY2(first.ok() && first.value().pushed, qPrintable(first.message()));
        const Result<SyncReport> second = m_b->sync(folder);
        QVERIFY2(second.ok() && second.value().pulled, qPrintable(second.message()));
        QCOMPARE(m_b->chapters(), m_a->chapters());
        m_a->edit(0, QStringLiteral("甲"));
        m_b->edit(0, QStringLiteral("乙"));
        // B pushes first this time, so A does the merge and keeps its own 甲, with B's 乙 put aside
        // as a version.
        QVERIFY(m_b->sync(folder).value().pushed);
        const Result<SyncReport> merged = m_a->sync(folder);
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
        QCOMPARE(merged.value().conflicts.size(), 1);
        QCOMPARE(m_a->chapters()[0].second, QStringLiteral("甲"));
        QCOMPARE(m_a->otherComputerVersions(), QStringList{QStringLiteral("乙")});
        // A head written behind our back (If-None-Match / If-Match) is refused.
        QCOMPARE(folder.put(QStringLiteral("head.json"), "{}", QStringLiteral("not-the-tag")).error().kind,
                 TransportError::PreconditionFailed);
    }

    // Every chapter has its own random uid: those of a file from before the step get one when it runs,
    // and every chapter made afterwards gets one on its creation.
    void chaptersCarryRandomUids()
    {
        // Builds a companion database, takes it back by hand to the state before uids existed, and
        // opens it again so that the real migration runs over it.
        m_a->use();
        QDir().mkpath(m_a->path() + QStringLiteral("/小说数据"));
        // Reads over a connection of its own. A missing uid is returned as an empty string instead
        // of being left out, so that the pattern check below trips over it.
        const auto uids = [] {
            QStringList all;
            sqlite3 *db = nullptr;
            sqlite3_open_v2(paths::companionDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            SqliteStatement select(db, "SELECT uid FROM chapters ORDER BY id");
            while (select.next())
                all.append(select.isNull(0) ? QString() : select.text(0));
            sqlite3_close(db);
            return all;
        };
        {
            TimeMachine machine;
            QVERIFY(machine.open(paths::companionDatabase()));
            // Two chapters made under the present schema; they lose their uids with the column
            // below and are old chapters from then on.
            machine.identities().appended(1);
            machine.identities().appended(2);
            // Back to the schema before the step (and the steps after it), with a third chapter that has no uid.
            qsizetype uidStep = 0;
            // The step is found by the start of its description and not by a fixed number, so
            // steps added later don't break the case. Its index is also the number of steps that
            // come before it.
            while (uidStep < qsizetype(companionMigrations().size())
                   && !QByteArray(companionMigrations()[uidStep].what).startsWith("chapters: a random identity"))
                ++uidStep;
            // Without this, a reworded description would send the search past the last step and no
            // migration would be tested.
            QVERIFY(uidStep < qsizetype(companionMigrations().size()));
            sqlite3 *db = machine.database().handle();
            // The trigger goes before the insert, or the third chapter would get a uid at once.
            // The index goes before the column, because SQLite won't drop a column that an index
            // uses. `changed` belongs to a later step, which would fail on finding its column
            // already there.
            QCOMPARE(sqlite3_exec(db,
                                  "DROP TRIGGER chapters_get_uid; DROP INDEX chapters_by_uid;"
                                  "ALTER TABLE chapters DROP COLUMN uid; ALTER TABLE cards DROP COLUMN changed;"
                                  "INSERT INTO chapters (recno, name, created) VALUES (3, '旧', 0);",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, QByteArray("PRAGMA user_version=" + QByteArray::number(uidStep)).constData(),
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        }
        {
            TimeMachine machine;
            QVERIFY(machine.open(paths::companionDatabase()));
            // Opening alone must have run the uid step and all steps after it.
            QCOMPARE(machine.database().schemaVersion(), int(companionMigrations().size()));
            // Added after the migration, to show that the step also put back what gives new
            // chapters their uid.
            machine.identities().appended(4);
        }
        const QStringList all = uids();
        // Records 1, 2 and 3 got theirs from the migration, record 4 on its creation.
        QCOMPARE(all.size(), 4);
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
        for (const QString &uid : all)
            QVERIFY2(hex.match(uid).hasMatch(), qPrintable(uid));
        // A set drops duplicates, so a size of four means that all the uids differ.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 4);
    }

    // The merge's rules on chapter lists: which side a chapter takes, and whose order the list follows.
    void mergeRules_data()
    {
        // `here` is the computer doing the merge and `base` what both last shared. `otherIsNewer`
        // comes into play for the order of the list, not for the choice between two texts.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("otherIsNewer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("conflicts");
        // Each chapter is "uid=text"; lists are space-separated.
        QTest::newRow("edit there") << "a=1 b=1" << "a=1 b=1" << "a=2 b=1" << false << "a=2 b=1" << 0;
        QTest::newRow("edit here") << "a=1 b=1" << "a=3 b=1" << "a=1 b=1" << false << "a=3 b=1" << 0;
        // Both sides changed `a`, and the text from here stays although the other side is newer;
        // the other text is reported as one conflict.
        QTest::newRow("edit both") << "a=1 b=1" << "a=3 b=1" << "a=2 b=1" << true << "a=3 b=1" << 1;
        QTest::newRow("same edit both") << "a=1" << "a=2" << "a=2" << false << "a=2" << 0;
        QTest::newRow("delete there") << "a=1 b=1" << "a=1 b=1" << "a=1" << false << "a=1" << 0;
        // An edit outweighs a deletion, on whichever side it was made, so no written text is lost.
        // This and the next row count no conflict.
        QTest::newRow("delete there, edit here") << "a=1 b=1" << "a=1 b=2" << "a=1" << false << "a=1 b=2" << 0;
        QTest::newRow("delete here, edit there") << "a=1 b=1" << "a=1" << "a=1 b=2" << false << "a=1 b=2" << 0;
        // Both new chapters follow the same neighbour; the one from the other side comes first.
        QTest::newRow("add both") << "a=1" << "a=1 x=1" << "a=1 y=1" << false << "a=1 y=1 x=1" << 0;
        QTest::newRow("added in the middle there") << "a=1 b=1" << "a=1 b=1" << "a=1 y=1 b=1" << false
                                                   << "a=1 y=1 b=1" << 0;
        // Order and text are decided apart: only the other side moved `c`, so its order is taken,
        // while the text c=2 comes from here.
        QTest::newRow("moved there") << "a=1 b=1 c=1" << "a=1 b=1 c=2" << "c=1 a=1 b=1" << false << "c=2 a=1 b=1" << 0;
        // This row and the next differ in `otherIsNewer` alone: when both sides moved chapters,
        // the later one's order holds for the whole list.
        QTest::newRow("moved both, there last") << "a=1 b=1 c=1" << "b=1 a=1 c=1" << "c=1 a=1 b=1" << true
                                                << "c=1 a=1 b=1" << 0;
        QTest::newRow("moved both, here last") << "a=1 b=1 c=1" << "b=1 a=1 c=1" << "c=1 a=1 b=1" << false
                                               << "b=1 a=1 c=1" << 0;
        // Without a shared base it can't be told who changed `b`, so the differing texts count as
        // a conflict and the one from here stays.
        QTest::newRow("never shared") << "" << "a=1 b=2" << "a=1 b=3" << false << "a=1 b=2" << 1;
    }
    void mergeRules()
    {
        QFETCH(QString, base);
        QFETCH(QString, here);
        QFETCH(QString, other);
        QFETCH(bool, otherIsNewer);
        QFETCH(QString, expected);
        QFETCH(int, conflicts);
        // Turns "a=1 b=2" into two chapters; "a" serves as both uid and name, and "1" is the text.
        const auto parse = [](const QString &list) {
            QList<SyncChapter> chapters;
            for (const QString &item : list.split(u' ', Qt::SkipEmptyParts))
                chapters.append({item.section(u'=', 0, 0), item.section(u'=', 0, 0), item.section(u'=', 1).toUtf8()});
            return chapters;
        };
        const QList<SyncChapter> shared = parse(base);
        // An empty base is passed as a null pointer, meaning that nothing was ever shared, which
        // is different from having shared an empty novel.
        const ChapterMerge merge = mergeChapters(base.isEmpty() ? nullptr : &shared, parse(here), parse(other), otherIsNewer);
        QStringList got;
        for (const SyncChapter &chapter : merge.chapters)
            got.append(chapter.uid + u'=' + QString::fromUtf8(chapter.text));
        // Joined back into the form of the table, so the order of the chapters is compared along
        // with their texts.
        QCOMPARE(got.join(u' '), expected);
        QCOMPARE(int(merge.conflicts.size()), conflicts);
    }
};

// Runs with a core application and without a display; the event loop that the network requests
// need is there all the same.
QTEST_GUILESS_MAIN(TestSync)
#include "test_sync.moc"
