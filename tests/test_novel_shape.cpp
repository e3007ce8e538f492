// The novel's shape: chapter states set on many rows from the chapter list's menu, the 存稿 line on
// the home page, volumes as ranges of the list through add, delete and compaction, and the columns of
// `aurvane list`.
#include "command_run.h"
#include "program_process.h"
#include "startup_session.h"
#include "typing.h"
#include "writing_host.h"
#include "pages/day_panel.h"
#include "pages/home_page.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/shape/chapter_mover.h"
#include "storage/shape/novel_shape.h"
#include "storage/sqlite_statement.h"
#include "writer/chapter_list.h"
#include "writer/model/live_count.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

using namespace aurvane;

namespace {
using Chapters = QList<QPair<QString, QString>>;

Chapters numbered(int count)
{
    Chapters chapters;
    for (int i = 1; i <= count; ++i)
        chapters.append({QStringLiteral("第%1章").arg(i), QStringLiteral("正文%1").arg(i)});
    return chapters;
}

// Opens the chapter list's menu on `row` and triggers the item named `command` (an object name), in
// the menu or one of its submenus; `answer` then fills the input dialog it opens.
void chapterMenu(test::WritingHost &host, int row, const QString &command, const QString &answer = {})
{
    const QRect item = host.list->visualItemRect(host.list->item(row));
    QTimer::singleShot(50, [command, answer] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *found = menu->findChild<QAction *>(command);
        for (QMenu *sub : menu->findChildren<QMenu *>())
            if (!found)
                found = sub->findChild<QAction *>(command);
        menu->close();
        if (!found)
            return;
        if (!answer.isNull()) {
            QTimer::singleShot(0, [answer] {
                QTRY_VERIFY(qobject_cast<QInputDialog *>(QApplication::activeModalWidget()));
                auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
                dialog->setTextValue(answer);
                QTest::keyClick(dialog, Qt::Key_Return);
            });
        }
        found->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, item.center(), host.list->viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(host.list->viewport(), &event);
}

void clickRow(test::WritingHost &host, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(host.list->viewport(), Qt::LeftButton, modifiers, host.list->visualItemRect(host.list->item(row)).center());
}

// The program directory's two databases opened as a start of the program opens them.
struct OpenNovel {
    TimeMachine machine;
    ChapterBook book;
    bool open()
    {
        if (!machine.open() || !book.open(paths::chapterDatabase()))
            return false;
        reconcileChapterIdentities(book, machine);
        return true;
    }
};

// Each row's mark as the list draws it: state number, or '|' before the name where a volume opens.
QStringList marks(const test::WritingHost &host)
{
    QStringList rows;
    for (int row = 0; row < host.list->count(); ++row) {
        const QListWidgetItem *item = host.list->item(row);
        rows.append(QStringLiteral("%1%2:%3")
                        .arg(item->data(ChapterList::OpensVolumeRole).toBool() ? QStringLiteral("|") : QString(),
                             item->text())
                        .arg(item->data(ChapterList::StateRole).toInt()));
    }
    return rows;
}
} // namespace

class NovelShapeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void volumesOfRows_data();
    void volumesOfRows();
    void statesOnManySelectedRows();
    void bankLineOnTheHomePage();
    void volumesThroughAddDeleteAndCompaction();
    void listCommandShowsVolumeAndState();
    void moveCarriesTextVersionsStateAndVolumes();
    void moveUpAndDownFromTheMenu();
    void dropRow_data();
    void dropRow();
    void crashBetweenTheTwoFiles_data();
    void crashBetweenTheTwoFiles();
};

void NovelShapeTest::volumesOfRows_data()
{
    QTest::addColumn<QList<qint64>>("recnos");
    QTest::addColumn<QList<qint64>>("opening"); // first records of volumes 0, 1, …
    QTest::addColumn<QString>("expected");      // per row: volume index or '-', '*' where one opens

    QTest::newRow("no volumes") << QList<qint64>{1, 2, 3} << QList<qint64>{} << QStringLiteral("- - -");
    QTest::newRow("first row opens") << QList<qint64>{1, 2, 3} << QList<qint64>{1} << QStringLiteral("0* 0 0");
    QTest::newRow("rows before the first volume")
        << QList<qint64>{1, 2, 3, 4} << QList<qint64>{3} << QStringLiteral("- - 0* 0");
    // Record order is not list order after a move: the volumes follow the rows, not the numbers.
    QTest::newRow("moved records") << QList<qint64>{5, 2, 9, 1} << QList<qint64>{9, 5}
                                   << QStringLiteral("1* 1 0* 0");
    QTest::newRow("volume on a record not in the list")
        << QList<qint64>{1, 2} << QList<qint64>{7, 2} << QStringLiteral("- 1*");
}

void NovelShapeTest::volumesOfRows()
{
    QFETCH(QList<qint64>, recnos);
    QFETCH(QList<qint64>, opening);
    QFETCH(QString, expected);
    QList<Volume> volumes;
    for (const qint64 first : opening)
        volumes.append({volumes.size() + 1, first, QString()});
    QStringList got;
    for (const RowVolume &row : aurvane::volumesOfRows(recnos, volumes))
        got.append(row.volume < 0 ? QStringLiteral("-") : QString::number(row.volume) + (row.first ? QStringLiteral("*") : QString()));
    QCOMPARE(got.join(u' '), expected);
}

void NovelShapeTest::statesOnManySelectedRows()
{
    test::WritingHost host(true, numbered(5));
    QVERIFY(host.showAndFocus(host.list));
    clickRow(host, 1);
    clickRow(host, 2, Qt::ControlModifier);
    clickRow(host, 4, Qt::ControlModifier);
    QCOMPARE(static_cast<ChapterList *>(host.list)->selectedRowsInOrder(), QList<int>({1, 2, 4}));

    chapterMenu(host, 2, QStringLiteral("存稿"));
    QTRY_COMPARE(marks(host), QStringList({QStringLiteral("第1章:0"), QStringLiteral("第2章:1"), QStringLiteral("第3章:1"),
                                           QStringLiteral("第4章:0"), QStringLiteral("第5章:1")}));
    QCOMPARE(host.list->item(1)->toolTip(), QStringLiteral("存稿"));

    // One of them posted; a draft again goes back to no mark.
    clickRow(host, 4);
    chapterMenu(host, 4, QStringLiteral("已发布"));
    QTRY_COMPARE(host.list->item(4)->data(ChapterList::StateRole).toInt(), 2);
    QVERIFY(host.window->setChapterStates({1}, ChapterState::Draft));
    QCOMPARE(host.list->item(1)->data(ChapterList::StateRole), QVariant());

    // Kept on the chapters' identities in the companion database.
    const QList<qint64> recnos = host.book.liveRecordIds();
    const NovelShapeData shape = host.machine.shape().read();
    QCOMPARE(shape.states.size(), 2);
    QCOMPARE(shape.stateOf(recnos[2]), ChapterState::Banked);
    QCOMPARE(shape.stateOf(recnos[4]), ChapterState::Published);
    QCOMPARE(shape.stateOf(recnos[1]), ChapterState::Draft);
}

void NovelShapeTest::bankLineOnTheHomePage()
{
    test::ProgramDirFixture dir;
    // 3,000, 2,000 (spaces and line breaks do not count) and 4,500 characters.
    const QString a = QString(3000, QChar(u'甲'));
    const QString b = QString(1000, QChar(u'乙')) + QStringLiteral("  \r\n") + QString(1000, QChar(u'乙'));
    const QString c = QString(4500, QChar(u'丙'));
    dir.createDatabase({{QStringLiteral("一"), a}, {QStringLiteral("二"), b}, {QStringLiteral("三"), QStringLiteral("短")},
                        {QStringLiteral("四"), c}});
    dir.createFolders();
    test::StartupSession session;
    QVERIFY(session.start());
    auto *line = session.startup.mainWindow()->homePage()->dayPanel()->findChild<QLabel *>(QStringLiteral("存稿"));
    QVERIFY(line);
    QCOMPARE(line->text(), QStringLiteral("存稿 0 章 · 0 字 · 约 0 天"));

    QVERIFY(session.window->setChapterStates({0, 1, 3}, ChapterState::Banked));
    QTest::keyClick(session.content, Qt::Key_Escape);
    session.startup.mainWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.startup.mainWindow()));
    // 9,500 characters at the default goal of 4,000 a day: two whole days.
    QTRY_COMPARE(line->text(), QStringLiteral("存稿 3 章 · 9,500 字 · 约 2 天"));
    // The panel's lines keep out of each other's way.
    const QList<QLabel *> labels = line->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (const QLabel *other : labels)
        if (other != line && other->isVisible())
            QVERIFY2(!other->geometry().intersects(line->geometry()), qPrintable(other->objectName()));
}

void NovelShapeTest::volumesThroughAddDeleteAndCompaction()
{
    test::WritingHost host(true, numbered(6));
    QVERIFY(host.showAndFocus(host.list));
    chapterMenu(host, 0, QStringLiteral("在此处开始新卷"), QStringLiteral("第一卷 潜龙"));
    QTRY_VERIFY(host.list->item(0)->data(ChapterList::OpensVolumeRole).toBool());
    chapterMenu(host, 3, QStringLiteral("在此处开始新卷"), QStringLiteral("第二卷 风起"));
    QTRY_VERIFY(host.list->item(3)->data(ChapterList::OpensVolumeRole).toBool());
    QCOMPARE(host.list->item(3)->toolTip(), QStringLiteral("第二卷 风起 · 草稿"));
    QCOMPARE(host.list->item(5)->toolTip(), QStringLiteral("第二卷 风起 · 草稿"));
    QCOMPARE(host.list->item(2)->toolTip(), QStringLiteral("第一卷 潜龙 · 草稿"));

    // A new chapter at the end joins the last volume.
    QTest::mouseClick(host.window->findChild<QWidget *>(QStringLiteral("新增章节")), Qt::LeftButton);
    QCOMPARE(host.list->count(), 7);
    QCOMPARE(host.list->item(6)->toolTip(), QStringLiteral("第二卷 风起 · 草稿"));

    // Deleting a chapter before a volume moves the volume's start up with its chapter.
    clickRow(host, 1);
    QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    QTest::mouseClick(host.window->findChild<QWidget *>(QStringLiteral("删除选中")), Qt::LeftButton);
    QTRY_COMPARE(host.list->count(), 6);
    QVERIFY(host.list->item(2)->data(ChapterList::OpensVolumeRole).toBool());
    QCOMPARE(host.list->item(2)->text(), QStringLiteral("第4章"));

    // Deleting a volume's first chapter hands the volume to the next one.
    clickRow(host, 2);
    QTimer::singleShot(50, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    QTest::mouseClick(host.window->findChild<QWidget *>(QStringLiteral("删除选中")), Qt::LeftButton);
    QTRY_COMPARE(host.list->count(), 5);
    QCOMPARE(marks(host), QStringList({QStringLiteral("|第1章:0"), QStringLiteral("第3章:0"), QStringLiteral("|第5章:0"),
                                       QStringLiteral("第6章:0"), QStringLiteral(":0")}));

    // Rename, then compaction (the window's last write) and a new run: the ranges stay.
    chapterMenu(host, 3, QStringLiteral("重命名分卷"), QStringLiteral("第二卷 云涌"));
    QTRY_COMPARE(host.list->item(2)->toolTip(), QStringLiteral("第二卷 云涌 · 草稿"));
    host.window->finishWriting();
    host.window.reset();
    host.machine.close();
    OpenNovel again;
    QVERIFY(again.open());
    const QList<qint64> recnos = again.book.liveRecordIds();
    QCOMPARE(recnos.size(), 5);
    QStringList ranges;
    const NovelShapeData shape = again.machine.shape().read();
    for (const RowVolume &row : aurvane::volumesOfRows(recnos, shape.volumes))
        ranges.append(shape.volumes.value(row.volume).name);
    QCOMPARE(ranges, QStringList({QStringLiteral("第一卷 潜龙"), QStringLiteral("第一卷 潜龙"), QStringLiteral("第二卷 云涌"),
                                  QStringLiteral("第二卷 云涌"), QStringLiteral("第二卷 云涌")}));
}

void NovelShapeTest::listCommandShowsVolumeAndState()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("楔子"), QStringLiteral("一二")}, {QStringLiteral("第一章"), QStringLiteral("三四五")},
                        {QStringLiteral("第二章"), QStringLiteral("六")}});
    dir.createFolders();
    {
        OpenNovel novel;
        QVERIFY(novel.open());
        const QList<qint64> recnos = novel.book.liveRecordIds();
        QVERIFY(novel.machine.shape().startVolume(recnos[1], QStringLiteral("第一卷\t起")).ok());
        QVERIFY(novel.machine.shape().setState({recnos[0]}, ChapterState::Published).ok());
        QVERIFY(novel.machine.shape().setState({recnos[2]}, ChapterState::Banked).ok());
    }
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    const auto before = test::snapshotTree(dir.path());
    const test::CommandRun run = test::runCommand(dir.path(), {QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.lines(), QStringList({QStringLiteral("1\t\t楔子\t已发布\t2"), QStringLiteral("2\t第一卷 起\t第一章\t草稿\t3"),
                                       QStringLiteral("3\t第一卷 起\t第二章\t存稿\t1")}));
    QCOMPARE(test::snapshotTree(dir.path()), before); // the companion file too is only read
}

namespace {
// The chapters as data.edb holds them, read on a connection of its own: "name=text" per live record.
QStringList storedChapters()
{
    NovelReader reader(paths::chapterDatabase());
    const Result<QList<NovelChapter>> chapters = reader.chapters();
    QStringList rows;
    for (const NovelChapter &chapter : chapters.value())
        rows.append(chapter.name + u'=' + chapter.text);
    return rows;
}

// The newest version's text of the chapter on each record, in list order ("-" for none).
QStringList newestVersions(TimeMachine &machine, const QList<qint64> &recnos)
{
    QStringList texts;
    for (const qint64 recno : recnos) {
        const QList<VersionInfo> versions = machine.versions().versions(recno);
        texts.append(versions.isEmpty() ? QStringLiteral("-") : machine.versions().text(versions.first().id));
    }
    return texts;
}

bool execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}
} // namespace

void NovelShapeTest::moveCarriesTextVersionsStateAndVolumes()
{
    test::WritingHost host(true, numbered(5));
    const QList<qint64> recnos = host.book.liveRecordIds();
    for (int i = 0; i < 5; ++i)
        QVERIFY(host.machine.versions().take(recnos[i], QStringLiteral("第%1章").arg(i + 1),
                                             QStringLiteral("旧%1").arg(i + 1), VersionReason::Daily));
    QVERIFY(host.window->setChapterStates({4}, ChapterState::Banked));
    QVERIFY(host.machine.shape().startVolume(recnos[0], QStringLiteral("卷一")).ok());
    QVERIFY(host.machine.shape().startVolume(recnos[3], QStringLiteral("卷二")).ok());
    host.window->refreshShape();
    QVERIFY(host.showAndFocus(host.list));
    clickRow(host, 4);
    host.content->setFocus();
    test::typeText(host.content, QStringLiteral("新"));

    // The last chapter to the front: typed text, version, state go with it; volumes stay in place.
    QVERIFY(host.window->moveChapter(4, 0));
    QCOMPARE(storedChapters(), QStringList({QStringLiteral("第5章=正文5新"), QStringLiteral("第1章=正文1"),
                                            QStringLiteral("第2章=正文2"), QStringLiteral("第3章=正文3"),
                                            QStringLiteral("第4章=正文4")}));
    QCOMPARE(marks(host), QStringList({QStringLiteral("第5章:1"), QStringLiteral("|第1章:0"), QStringLiteral("第2章:0"),
                                       QStringLiteral("第3章:0"), QStringLiteral("|第4章:0")}));
    QCOMPARE(host.book.liveRecordIds(), recnos); // the records stay where they were
    QCOMPARE(newestVersions(host.machine, recnos),
             QStringList({QStringLiteral("旧5"), QStringLiteral("旧1"), QStringLiteral("旧2"), QStringLiteral("旧3"),
                          QStringLiteral("旧4")}));
    // The chapter on screen stayed on screen, now in the first row, and typing goes into its record.
    QCOMPARE(host.list->currentRow(), 0);
    QCOMPARE(host.window->selectedRow(), 0);
    test::typeText(host.content, QStringLiteral("续"));
    host.window->updateChapter();
    QCOMPARE(storedChapters().first(), QStringLiteral("第5章=正文5新续"));
    QCOMPARE(storedChapters().last(), QStringLiteral("第4章=正文4"));

    // A volume's first chapter moved away: the volume stays, opened by the chapter after it.
    QVERIFY(host.window->moveChapter(1, 3));
    QCOMPARE(marks(host), QStringList({QStringLiteral("第5章:1"), QStringLiteral("|第2章:0"), QStringLiteral("第3章:0"),
                                       QStringLiteral("第1章:0"), QStringLiteral("|第4章:0")}));
    // The only chapter of a volume takes its volume along.
    QVERIFY(host.window->moveChapter(4, 0));
    QCOMPARE(marks(host), QStringList({QStringLiteral("|第4章:0"), QStringLiteral("第5章:1"), QStringLiteral("|第2章:0"),
                                       QStringLiteral("第3章:0"), QStringLiteral("第1章:0")}));
    QCOMPARE(host.list->item(1)->toolTip(), QStringLiteral("卷二 · 存稿"));

    // data.edb keeps its format: the same table, a new run reads it and finds every chapter's history.
    host.window->finishWriting();
    host.window.reset();
    host.machine.close();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(paths::chapterDatabase().toUtf8().constData(), &db), SQLITE_OK);
    {
        SqliteStatement columns(db, "SELECT group_concat(name, ',') FROM pragma_table_info('records')");
        QVERIFY(columns.next());
        QCOMPARE(columns.text(0), QStringLiteral("recno,deleted,姓名,学号"));
    }
    sqlite3_close(db);
    OpenNovel again;
    QVERIFY(again.open());
    QCOMPARE(newestVersions(again.machine, again.book.liveRecordIds()),
             QStringList({QStringLiteral("旧4"), QStringLiteral("正文5新续"), QStringLiteral("旧2"), QStringLiteral("旧3"),
                          QStringLiteral("旧1")})); // the version taken on leaving is the moved chapter's
    QCOMPARE(again.machine.shape().read().stateOf(again.book.liveRecordIds()[1]), ChapterState::Banked);
}

void NovelShapeTest::moveUpAndDownFromTheMenu()
{
    test::WritingHost host(true, numbered(3));
    QVERIFY(host.showAndFocus(host.list));
    clickRow(host, 1);
    chapterMenu(host, 1, QStringLiteral("上移"));
    QTRY_COMPARE(host.list->item(0)->text(), QStringLiteral("第2章"));
    QCOMPARE(host.list->currentRow(), 0);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("正文2"));
    chapterMenu(host, 0, QStringLiteral("下移"));
    chapterMenu(host, 1, QStringLiteral("下移"));
    QTRY_COMPARE(storedChapters(), QStringList({QStringLiteral("第1章=正文1"), QStringLiteral("第3章=正文3"),
                                                QStringLiteral("第2章=正文2")}));
    QCOMPARE(host.list->item(2)->text(), QStringLiteral("第2章"));
    QCOMPARE(host.list->currentRow(), 2);
}

void NovelShapeTest::dropRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("expected");
    QTest::newRow("up onto a row") << 3 << 0 << false << 0;
    QTest::newRow("up below a row") << 3 << 0 << true << 1;
    QTest::newRow("down onto a row") << 0 << 2 << false << 1;
    QTest::newRow("down below the last") << 0 << 3 << true << 3;
    QTest::newRow("past the rows") << 1 << -1 << false << 3;
}

void NovelShapeTest::dropRow()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(bool, below);
    QFETCH(int, expected);
    test::WritingHost host(true, numbered(4));
    QVERIFY(host.showAndFocus(host.list));
    auto *list = static_cast<ChapterList *>(host.list);
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    const QPoint at = onto >= 0 ? list->visualItemRect(list->item(onto)).center()
                                : list->visualItemRect(list->item(3)).bottomLeft() + QPoint(2, 40);
    const int to = list->dropRow(from, at, below);
    QCOMPARE(to, expected);
    // The window moves the chapter the list asks for.
    clickRow(host, from);
    Q_EMIT list->moveRequested(from, to);
    QCOMPARE(host.list->item(to)->text(), QStringLiteral("第%1章").arg(from + 1));
    QCOMPARE(storedChapters().value(to), QStringLiteral("第%1章=正文%1").arg(from + 1));
    QCOMPARE(host.list->currentRow(), to);
}

void NovelShapeTest::crashBetweenTheTwoFiles_data()
{
    QTest::addColumn<bool>("chapterDatabaseWritten");
    QTest::newRow("before data.edb") << false;
    QTest::newRow("after data.edb") << true;
}

void NovelShapeTest::crashBetweenTheTwoFiles()
{
    QFETCH(bool, chapterDatabaseWritten);
    // Every chapter has the same name: only the texts tell them apart.
    Chapters same;
    for (int i = 1; i <= 4; ++i)
        same.append({QStringLiteral("无题"), QStringLiteral("正文%1").arg(i)});
    test::ProgramDirFixture dir;
    dir.createDatabase(same);
    dir.createFolders();
    {
        OpenNovel novel;
        QVERIFY(novel.open());
        TimeMachine &machine = novel.machine;
        const QList<qint64> recnos = novel.book.liveRecordIds();
        for (int i = 0; i < 4; ++i)
            QVERIFY(machine.versions().take(recnos[i], QStringLiteral("无题"), QStringLiteral("正文%1").arg(i + 1),
                                            VersionReason::Daily));
        // The crash: the step after the one named never happens.
        QVERIFY(execute(machine.database().path(),
                        "CREATE TABLE crash(x); INSERT INTO crash VALUES (1);"
                        "CREATE TRIGGER crash_keeps_journal BEFORE DELETE ON chapter_moves"
                        " WHEN (SELECT count(*) FROM crash) > 0 BEGIN SELECT RAISE(ABORT, 'crash'); END;"));
        if (!chapterDatabaseWritten)
            QVERIFY(execute(paths::chapterDatabase(),
                            "CREATE TRIGGER crash BEFORE UPDATE ON records BEGIN SELECT RAISE(ABORT, 'crash'); END;"));
        const MoveOutcome outcome = moveChapter(novel.book, &machine, 3, 0);
        QCOMPARE(outcome.moved, chapterDatabaseWritten);
        QVERIFY(!outcome.problem.isEmpty());
    }
    QVERIFY(execute(paths::companionDatabase(), "DELETE FROM crash;"));
    if (!chapterDatabaseWritten)
        QVERIFY(execute(paths::chapterDatabase(), "DROP TRIGGER crash;"));

    // The next start settles the move: each chapter's versions are found on the record holding its text.
    OpenNovel novel;
    QVERIFY(novel.open());
    const QStringList texts = chapterDatabaseWritten
                                  ? QStringList{QStringLiteral("正文4"), QStringLiteral("正文1"), QStringLiteral("正文2"), QStringLiteral("正文3")}
                                  : QStringList{QStringLiteral("正文1"), QStringLiteral("正文2"), QStringLiteral("正文3"), QStringLiteral("正文4")};
    QStringList stored;
    for (const QString &row : storedChapters())
        stored.append(row.section(u'=', 1));
    QCOMPARE(stored, texts);
    QCOMPARE(newestVersions(novel.machine, novel.book.liveRecordIds()), texts);
    SqliteStatement left(novel.machine.database().handle(), "SELECT count(*) FROM chapter_moves");
    QVERIFY(left.next());
    QCOMPARE(left.integer(0), 0);
}

QTEST_MAIN(NovelShapeTest)
#include "test_novel_shape.moc"
