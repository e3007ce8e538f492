// The novel's shape: chapter states set on many rows from the chapter list's menu, the 存稿 line on
// the home page, volumes as ranges of the list through add, delete and compaction, and the columns of
// `aurvane list`.
#include "command_run.h"
#include "program_process.h"
#include "startup_session.h"
#include "writing_host.h"
#include "pages/day_panel.h"
#include "pages/home_page.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/shape/novel_shape.h"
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
    TimeMachine again;
    QVERIFY(again.open());
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    reconcileChapterIdentities(book, again);
    const QList<qint64> recnos = book.liveRecordIds();
    QCOMPARE(recnos.size(), 5);
    QStringList ranges;
    const NovelShapeData shape = again.shape().read();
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
        TimeMachine machine;
        QVERIFY(machine.open());
        ChapterBook book;
        QVERIFY(book.open(paths::chapterDatabase()));
        reconcileChapterIdentities(book, machine);
        const QList<qint64> recnos = book.liveRecordIds();
        QVERIFY(machine.shape().startVolume(recnos[1], QStringLiteral("第一卷\t起")).ok());
        QVERIFY(machine.shape().setState({recnos[0]}, ChapterState::Published).ok());
        QVERIFY(machine.shape().setState({recnos[2]}, ChapterState::Banked).ok());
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

QTEST_MAIN(NovelShapeTest)
#include "test_novel_shape.moc"
