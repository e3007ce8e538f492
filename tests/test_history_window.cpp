// The window 历史版本 on its own: what it lists, the comparison, and the whole keyboard path (focus on
// the list, Up/Down, Enter and an Enter that confirms, Ctrl+Tab, Esc).
#include "message_box_watcher.h"
#include "program_dir_fixture.h"
#include "storage/sqlite_statement.h"
#include "storage/time_machine.h"
#include "writer/backup_browser.h"
#include "writer/history_window.h"
#include "platform/record_database.h"
#include "database_checks.h"
#include "storage/data_paths.h"
#include "storage/database_backup.h"
#include "writing_host.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace aurvane;

namespace {
// Program directory, clock and time machine that most tests here share in setup. The lambda holds
// this and reads now at each call, so moving now forward changes the time that machine sees, and a
// Fixture must stay where it was built. Member order matters: dir and now are built before machine
// and destroyed after it.
struct Fixture {
    test::ProgramDirFixture dir;
    QDateTime now = QDateTime(QDate(2026, 4, 2), QTime(10, 0));
    TimeMachine machine{[this] { return now; }};

    // Call once, before openWindow. It leaves three versions of chapter 1, taken at 10:10, 10:20
    // and 10:30, and two chapters in the recycle bin, added at 10:40 and 10:50. The tests rely on
    // these texts and on this order. False means the time machine did not open or a version was
    // not taken.
    bool fill()
    {
        dir.createDatabase({{QStringLiteral("第一章"), {}}});
        if (!machine.open())
            return false;
        const QStringList texts = {QStringLiteral("第一稿。"), QStringLiteral("第一稿。加了第二句。"),
                                   QStringLiteral("第三稿：重写了开头。加了第二句。")};
        for (const QString &text : texts) {
            // The clock moves before each take, so no two versions share a time and the order by
            // time is definite.
            now = now.addSecs(600);
            if (!machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::LeftChapter))
                return false;
        }
        now = now.addSecs(600);
        machine.recycleBin().add(2, QStringLiteral("旧的第二章"), QStringLiteral("旧的第二章的正文"), 2);
        now = now.addSecs(600);
        machine.recycleBin().add(3, QStringLiteral("旧的第三章"), QStringLiteral("旧的第三章的正文"), 3);
        return true;
    }

    // Counts rows in the table itself, not in the window, so a version taken behind the window's
    // back shows up. COUNT(*) gives a row even for an empty table, so -1 means the query failed
    // and cannot pass for zero versions.
    qint64 versionCount()
    {
        SqliteStatement count(machine.database().handle(), "SELECT COUNT(*) FROM versions");
        return count.next() ? count.integer(0) : -1;
    }
};

// Opens the window as F9 would and waits until it has the keyboard.
QPointer<HistoryWindow> openWindow(Fixture &fixture, const QString &currentText)
{
    // QPointer turns null when the widget is destroyed. The tests that close the window by key
    // wait for exactly that, while the others delete it themselves. The 1 is the chapter number
    // under which fill() stored its versions.
    QPointer<HistoryWindow> window = new HistoryWindow(&fixture.machine, 1, currentText);
    window->show();
    window->activateWindow();
    // Key tests need real keyboard focus, so being shown is not enough. Failure is reported as a
    // null pointer, which callers check with QVERIFY, since that macro returns without a value and
    // cannot be used in this function.
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}
} // namespace

// QTest runs each private slot as a test of its own. Each one builds its own Fixture or
// WritingHost, so none depends on what an earlier one left. A new test must be declared among
// these slots to run.
class HistoryWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsVersionsNewestFirstAndTakesNone();
    void comparisonMarksInsertedAndRemovedText();
    void keyboardRestoresAVersion();
    void cancelledRestoreChangesNothing();
    void keyboardRestoresFromTheRecycleBin();
    void damagedVersionSaysWhyAndIsNotRestored();
    void escapeCloses();
    void unnamedChaptersShowAsUnnamed();
};

void HistoryWindowTest::listsVersionsNewestFirstAndTakesNone()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    // Taken before the window opens. The current text passed in differs from the newest version,
    // so a window that stored it on opening would raise the count checked at the end.
    const qint64 before = fixture.versionCount();
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("第三稿：重写了开头。加了第二句。又写一句。"));
    QVERIFY(window);
    auto *list = window->findChild<QListWidget *>(QStringLiteral("版本列表"));
    QVERIFY(list);
    QCOMPARE(window->windowTitle(), QStringLiteral("历史版本"));
    QCOMPARE(window->tabs()->tabText(0), QStringLiteral("本章历史"));
    QCOMPARE(window->tabs()->tabText(1), QStringLiteral("回收站"));
    QCOMPARE(list->count(), 3);
    // Other tests send keys to QApplication::focusWidget() right after opening and depend on the
    // list having focus here.
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 0);
    // Newest first, with the time, the count and the change against the version before.
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("2026-04-02 10:30:00  16字  +")), qPrintable(list->item(0)->text()));
    // The oldest version, "第一稿。", has 4 characters and nothing before it to compare with, so all 4
    // count as added and 0 as removed. The newest one in row 0 has 16 characters.
    QVERIFY(list->item(2)->text().contains(QStringLiteral("4字  +4 / −0")));
    QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("版本预览"))->toPlainText(),
             QStringLiteral("第三稿：重写了开头。加了第二句。"));
    QCOMPARE(fixture.versionCount(), before);
    delete window;
}

void HistoryWindowTest::comparisonMarksInsertedAndRemovedText()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("第一稿。加了第三句。"));
    QVERIFY(window);
    auto *list = window->findChild<QListWidget *>(QStringLiteral("版本列表"));
    QTest::keyClick(list, Qt::Key_Down); // "第一稿。加了第二句。"
    auto *comparison = window->findChild<QTextEdit *>(QStringLiteral("比较"));
    // The comparison may be filled after the key press returns, so wait for text before reading
    // its formats.
    QVERIFY(QTest::qWaitFor([&] { return !comparison->toPlainText().isEmpty(); }));
    QString struck, marked;
    // Formats belong to fragments, so each block is walked piece by piece. Struck-out text is
    // tested first: a piece with both a strike and a background counts as removed only.
    for (QTextBlock block = comparison->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().fontStrikeOut())
                struck += fragment.text();
            else if (fragment.charFormat().background().style() != Qt::NoBrush)
                marked += fragment.text();
        }
    }
    // The version is the old side and the current text the new one. "加了第二句" against "加了第三句"
    // differs in a single character, so 二 is struck, 三 is marked and the rest stays plain.
    QCOMPARE(struck, QStringLiteral("二"));
    QCOMPARE(marked, QStringLiteral("三"));
    delete window;
}

void HistoryWindowTest::keyboardRestoresAVersion()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("x"));
    QVERIFY(window);
    QSignalSpy restored(window.data(), &HistoryWindow::versionRestoreRequested);
    test::MessageBoxWatcher boxes;
    // Set before the Return that raises the box, so that the answer is ready when it appears.
    boxes.answerWithKeys(true);
    QWidget *list = QApplication::focusWidget();
    QCOMPARE(list->objectName(), QStringLiteral("版本列表"));
    // From row 0 the keys go to rows 1, 2 and back to 1, the version of 10:20. Up is thereby
    // tested too, and the result differs from both ends of the list.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY(QTest::qWaitFor([&] { return restored.size() == 1; }));
    // The spy keeps copies of the signal's arguments, so they can be read whether or not the
    // window still exists.
    QCOMPARE(restored.at(0).at(0).toString(), QStringLiteral("第一稿。加了第二句。"));
    QVERIFY(QTest::qWaitFor([&] { return !window; })); // closed and gone
}

void HistoryWindowTest::cancelledRestoreChangesNothing()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("x"));
    QVERIFY(window);
    QSignalSpy restored(window.data(), &HistoryWindow::versionRestoreRequested);
    test::MessageBoxWatcher boxes;
    boxes.answerWithKeys(true);
    // This one refusal is queued ahead of the general yes set above, so the box raised by Return
    // is declined.
    boxes.queueAnswer(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(boxes.waitForBoxes(1));
    // A signal that must not come cannot be waited for. The short pause lets a late one arrive
    // before the count is checked.
    QTest::qWait(50);
    QCOMPARE(restored.size(), 0);
    QVERIFY(window && window->isVisible());
    delete window;
}

void HistoryWindowTest::keyboardRestoresFromTheRecycleBin()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("x"));
    QVERIFY(window);
    QSignalSpy restored(window.data(), &HistoryWindow::chapterRestoreRequested);
    test::MessageBoxWatcher boxes;
    boxes.answerWithKeys(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window->tabs()->currentIndex(), 1);
    auto *bin = window->findChild<QListWidget *>(QStringLiteral("回收站列表"));
    QVERIFY(bin->hasFocus());
    QCOMPARE(bin->count(), 2);
    // Row 0 is the chapter added last, at 10:50, so Return without moving restores 旧的第三章.
    QCOMPARE(bin->currentRow(), 0);
    QVERIFY(bin->item(0)->text().contains(QStringLiteral("旧的第三章")));
    QTest::keyClick(bin, Qt::Key_Return);
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY(QTest::qWaitFor([&] { return restored.size() == 1; }));
    QCOMPARE(restored.at(0).at(0).toString(), QStringLiteral("旧的第三章"));
    QCOMPARE(restored.at(0).at(1).toString(), QStringLiteral("旧的第三章的正文"));
    QVERIFY(restored.at(0).at(2).toLongLong() > 0);
    // Ctrl+Tab again comes back to the versions.
    QVERIFY(QTest::qWaitFor([&] { return !window; }));
    // The first window is gone by now, so focusWidget() can only lead into this new one. Two
    // Ctrl+Tab presses go from tab 0 to 1 and back to 0, and focus must return to the list along
    // with the tab.
    window = openWindow(fixture, QStringLiteral("x"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(window->tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("版本列表"));
    delete window;
}

void HistoryWindowTest::damagedVersionSaysWhyAndIsNotRestored()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    // The middle version's text is damaged in the file.
    SqliteStatement spoil(fixture.machine.database().handle(),
                          "UPDATE texts SET data = x'28b52ffd0000' WHERE id ="
                          " (SELECT text FROM versions ORDER BY taken LIMIT 1 OFFSET 1)");
    // Run before the window opens, so the window never gets to read the sound text. With three
    // versions, OFFSET 1 is the middle one by time, which is row 1 of the list.
    QVERIFY(spoil.run());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("x"));
    QVERIFY(window);
    QSignalSpy restored(window.data(), &HistoryWindow::versionRestoreRequested);
    test::MessageBoxWatcher boxes;
    boxes.answerWithKeys(true);
    auto *preview = window->findChild<QPlainTextEdit *>(QStringLiteral("版本预览"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY2(preview->toPlainText().contains(QStringLiteral("已损坏")), qPrintable(preview->toPlainText()));
    // Return still raises a box here, but one that says why nothing was restored. Accepting it
    // must not emit the restore signal.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY2(boxes.texts().first().contains(QStringLiteral("没有恢复")) && boxes.texts().first().contains(QStringLiteral("已损坏")),
             qPrintable(boxes.texts().first()));
    QTest::qWait(50);
    QCOMPARE(restored.size(), 0);
    // The versions beside it read as before.
    QTest::keyClick(window->findChild<QListWidget *>(QStringLiteral("版本列表")), Qt::Key_Down);
    QCOMPARE(preview->toPlainText(), QStringLiteral("第一稿。"));
    delete window;
}

void HistoryWindowTest::escapeCloses()
{
    Fixture fixture;
    QVERIFY(fixture.fill());
    QPointer<HistoryWindow> window = openWindow(fixture, QStringLiteral("x"));
    QVERIFY(window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !window; }));
}

namespace {
// What a list row shows: its pixels that differ from the row's background, and how many of them are
// dark enough to be ordinary black text.
struct Ink {
    // Includes every pixel counted in dark, and also the faint edges of smoothed letters.
    int any = 0;
    int dark = 0;
};

// Grabs the row as painted, so it sees text drawn by a delegate that item->text() does not hold.
// The row must exist, and its top left pixel must be plain background, since all others are
// compared with it. Counts are in image pixels and grow with the screen's scale.
Ink inkOf(QListWidget *list, int row)
{
    const QImage image = list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
    const QColor background = image.pixelColor(0, 0);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == background)
                continue;
            ++ink.any;
            // The comparison adds 1 or 0. Lightness runs from 0 for black to 255 for white.
            ink.dark += pixel.lightness() < 100;
        }
    }
    return ink;
}

// Reads the name through a database object of its own, so it shows what is stored and not what the
// list holds. Records count from 1: for record 2 it goes to the top and skips one. The text
// returned on a failed open keeps that case from matching an expected empty name.
QString storedName(int record)
{
    RecordDatabase db;
    if (!db.open(paths::chapterDatabase()))
        return QStringLiteral("<no database>");
    db.goTop();
    db.skip(record - 1);
    return db.readName();
}
} // namespace

void HistoryWindowTest::unnamedChaptersShowAsUnnamed()
{
    // A chapter without a name is no blank row: the chapter list and 打开备份 show "（未命名）" in grey
    // (not selected here, so the list's own colours stand), and the record keeps its empty name.
    test::WritingHost host(true, {{QStringLiteral("第一章"), QStringLiteral("正文")}, {QString(), QStringLiteral("无名的正文")}});
    QVERIFY(host.showAndFocus(host.content));
    QCOMPARE(host.list->item(1)->text(), QString());
    // Both rows are measured before setCurrentRow(1) below, because selecting the row would change
    // its colours.
    const Ink named = inkOf(host.list, 0);
    const Ink unnamed = inkOf(host.list, 1);
    // The item's text is empty, yet the row has ink, so the placeholder is only painted. No dark
    // pixel means it is grey. The named row is measured as well to show that the method finds
    // ordinary text.
    QVERIFY2(unnamed.any > 40, qPrintable(QString::number(unnamed.any)));
    QCOMPARE(unnamed.dark, 0);
    QVERIFY(named.any > 0);
    host.list->setCurrentRow(1);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("无名的正文"));
    // An edit in the unnamed chapter, followed by two update ticks, gives the program the chance
    // to write the record. The name must still be empty afterwards, in the database and in the
    // list.
    QTest::keyClicks(host.content, QStringLiteral("x"));
    QVERIFY(test::waitForUpdateTicks(host.window.get(), 2));
    QCOMPARE(storedName(2), QString());
    QCOMPARE(host.list->item(1)->text(), QString());

    // The backup has to exist before the browser opens, since its chapter list is what is measured
    // next.
    QVERIFY(backUpDatabases(QDateTime::currentDateTime()));
    auto *browser = new BackupBrowser;
    browser->show();
    // Exposed is enough here: the row only has to be painted, and no keys are sent.
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    auto *chapters = browser->findChild<QListWidget *>(QStringLiteral("备份章节"));
    QCOMPARE(chapters->count(), 2);
    QCOMPARE(chapters->item(1)->text(), QString());
    const Ink backedUp = inkOf(chapters, 1);
    QVERIFY2(backedUp.any > 40, qPrintable(QString::number(backedUp.any)));
    QCOMPARE(backedUp.dark, 0);
    delete browser;
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(HistoryWindowTest)
#include "test_history_window.moc"
