// The daily figures on the real writing window, with a clock the test moves: typed, composed, pasted
// and dropped characters, undo, chapters created and deleted, the day's boundary, a long sleep, the
// punctuation switch and its dialog.
#include "clock_text.h"
#include "message_box_watcher.h"
#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/day_figures_store.h"
#include "storage/companion_database.h"
#include "storage/time_machine.h"
#include "writer/chapter_text_edit.h"
#include "writer/day_recorder.h"
#include "writer/day_settings_dialog.h"
#include "writer/history_window.h"
#include "widgets/today_progress.h"
#include "writer/writing_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>
#include <vector>

using namespace aurvane;

namespace {
using test::at;
using test::date;

// The real writing window on a chapter database, with the daily figures on a clock the test sets.
struct DayWriter {
    test::ProgramDirFixture dir;
    qint64 now = at("2026-03-10T20:00:00");
    std::unique_ptr<CompanionDatabase> companion;
    sqlite3 *db = nullptr;
    std::unique_ptr<ChapterBook> book;
    std::unique_ptr<DayRecorder> recorder;
    std::unique_ptr<TimeMachine> machine; // only where a test gives the window one
    std::unique_ptr<WritingWindow> window;
    ChapterTextEdit *content = nullptr;
    QListWidget *list = nullptr;

    explicit DayWriter(const QList<QPair<QString, QString>> &chapters = {{QStringLiteral("第一章"), QString()}})
    {
        dir.createDatabase(chapters);
        dir.createFolders();
    }
    ~DayWriter()
    {
        window.reset();
        recorder.reset();
    }

    // Starts (or, after stop(), restarts) the program's parts on the same files.
    bool start(const DaySettings *settings = nullptr)
    {
        companion = std::make_unique<CompanionDatabase>();
        if (!companion->open(dir.file(QStringLiteral("小说数据/写作记录.db"))))
            return false;
        db = companion->handle();
        book = std::make_unique<ChapterBook>();
        if (!db || !book->open(paths::chapterDatabase()))
            return false;
        if (settings)
            DayFiguresStore(db).saveSettings(*settings);
        recorder = std::make_unique<DayRecorder>(companion.get(), [this] { return now; });
        if (!recorder->start(paths::chapterDatabase()))
            return false;
        return openWindow();
    }

    // A writing window on the running figures, as start-up and "开始码字" open it.
    bool openWindow()
    {
        window = std::make_unique<WritingWindow>(book.get());
        window->setDayRecorder(recorder.get());
        if (machine)
            window->setTimeMachine(machine.get());
        content = window->findChild<ChapterTextEdit *>(QStringLiteral("内容"));
        list = window->findChild<QListWidget *>(QStringLiteral("列表框"));
        if (!content || !window->loadChapters())
            return false;
        window->resize(1200, 700);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        content->setFocus(Qt::TabFocusReason);
        content->moveCursor(QTextCursor::End); // the author writes on at the end of the chapter
        return content->hasFocus();
    }

    // The close box: the window's last write, then it goes; the figures run on.
    void closeWindow()
    {
        window->finishWriting();
        window.reset();
    }

    // Ends as a killed program would: no last write, nothing closed in order (the window's destructor
    // writes nothing).
    void kill()
    {
        window.reset();
        recorder.reset(); // without a tick: what was not written is lost, as in a kill
        companion.reset();
        db = nullptr;
        book.reset();
    }

    // What the companion database holds for the day, through a connection of its own.
    DayFigures stored(QDate day) const
    {
        sqlite3 *reader = nullptr;
        sqlite3_open_v2(dir.file(QStringLiteral("小说数据/写作记录.db")).toUtf8().constData(), &reader,
                        SQLITE_OPEN_READONLY, nullptr);
        const DayFigures figures = DayFiguresStore(reader).day(day).value_or(DayFigures{});
        sqlite3_close(reader);
        return figures;
    }

    QString shownToday() const { return window->findChild<TodayProgress *>()->text(); }

    void type(const char *ascii) { QTest::keyClicks(content, QString::fromLatin1(ascii)); }
    void compose(const QString &preedit)
    {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(content, &composing);
    }
    void commit(const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(content, &commit);
    }
    void cancelComposition()
    {
        QInputMethodEvent cancel;
        QApplication::sendEvent(content, &cancel);
    }
};

#define COMPARE_STORED(writer, day, field, value) QTRY_COMPARE((writer).stored(day).field, qint64(value))
} // namespace

class DayFiguresWritingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typingAndComposition();
    void todayFollowsTheKeyAndIsStoredAtTheTick();
    void pasteAndDrop();
    void undoTakesCharactersBackNotTyping();
    void chaptersDeletedAndCreated();
    void chapterBackFromTheRecycleBin();
    void dayBoundaryWhileRunning_data();
    void dayBoundaryWhileRunning();
    void longSleepBetweenTwoKeys();
    void killAndRestart();
    void reopenedWindowKeepsTheDay();
    void punctuationSwitchFromTheDialog();
    void goalOfZeroIsRefusedWithAReason();
};

void DayFiguresWritingTest::typingAndComposition()
{
    DayWriter writer;
    QVERIFY(writer.start());
    writer.type("ab c");
    writer.compose(QStringLiteral("ni"));
    writer.compose(QStringLiteral("ni hao"));
    writer.commit(QStringLiteral("你好"));
    writer.compose(QStringLiteral("shi"));
    writer.cancelComposition(); // composed, then thrown away: never reached the chapter
    QTest::keyClick(writer.content, Qt::Key_Return);
    writer.commit(QStringLiteral("。"));
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("ab c你好\n\n    。"));

    const QDate today = date("2026-03-10");
    COMPARE_STORED(writer, today, netChars, 6);
    QCOMPARE(writer.stored(today).typedChars, 6);
    QCOMPARE(writer.stored(today).pastedChars, 0);
    QCOMPARE(writer.stored(today).goal, 4000);
    QTRY_COMPARE(writer.shownToday(), QStringLiteral("今日 6 / 4,000"));

    // Beside the chapter count, which keeps its place, on the line above the text box.
    const QRect count = writer.window->findChild<QLabel *>(QStringLiteral("透明标签2"))->geometry();
    QCOMPARE(count, QRect(615, 12, 73, 16));
    const QRect figure = writer.window->findChild<TodayProgress *>()->geometry();
    QVERIFY(figure.left() > count.right());
    QVERIFY(figure.bottom() < writer.content->geometry().top());
}

// Today's figure changes with the key that changed the chapter, in the same repaint as the text; the
// companion file gets it at the next update tick, not at each key.
void DayFiguresWritingTest::todayFollowsTheKeyAndIsStoredAtTheTick()
{
    DayWriter writer;
    QVERIFY(writer.start());
    writer.window->updateTimer()->stop();
    // Only the changed part is repainted: what reached the screen (the window's backing store) must
    // be the figure drawn whole.
    const QRect place = writer.window->findChild<TodayProgress *>()->geometry();
    const auto asDrawnWhole = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage shown = writer.window->screen()
                                 ->grabWindow(writer.window->winId(), place.x(), place.y(), place.width(), place.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        return shown == writer.window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (int typed = 1; typed <= 12; ++typed) {
        QTest::keyClick(writer.content, Qt::Key_A);
        QCOMPARE(writer.shownToday(), QStringLiteral("今日 %1 / 4,000").arg(typed));
        QVERIFY(asDrawnWhole());
    }
    for (int left = 11; left >= 2; --left) {
        QTest::keyClick(writer.content, Qt::Key_Backspace);
        QCOMPARE(writer.shownToday(), QStringLiteral("今日 %1 / 4,000").arg(left));
        QVERIFY(asDrawnWhole());
    }
    const QDate today = date("2026-03-10");
    QCOMPARE(writer.stored(today).netChars, 0);

    writer.window->updateTimer()->start();
    COMPARE_STORED(writer, today, netChars, 2);
    QCOMPARE(writer.shownToday(), QStringLiteral("今日 2 / 4,000"));
}

void DayFiguresWritingTest::pasteAndDrop()
{
    DayWriter writer({{QStringLiteral("第一章"), QStringLiteral("开头")}});
    QVERIFY(writer.start());
    writer.type("x");
    QApplication::clipboard()->setText(QStringLiteral("粘贴的\n一段"));
    QTest::keyClick(writer.content, Qt::Key_V, Qt::ControlModifier);

    // A drop from another program: enter, move and drop over the text.
    QMimeData dropped;
    dropped.setText(QStringLiteral("拖进来"));
    QWidget *viewport = writer.content->viewport();
    const QPoint point = viewport->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(writer.content->toPlainText().contains(QStringLiteral("拖进来")));

    const QDate today = date("2026-03-10");
    COMPARE_STORED(writer, today, netChars, 1 + 5 + 3);
    QCOMPARE(writer.stored(today).typedChars, 1);
    QCOMPARE(writer.stored(today).pastedChars, 5 + 3);
}

void DayFiguresWritingTest::undoTakesCharactersBackNotTyping()
{
    DayWriter writer;
    QVERIFY(writer.start());
    writer.commit(QStringLiteral("春眠不觉晓"));
    QTest::keyClick(writer.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(writer.content->toPlainText(), QString());
    writer.commit(QStringLiteral("处处"));
    const QDate today = date("2026-03-10");
    COMPARE_STORED(writer, today, netChars, 2);
    // What was typed was typed; the undo only took it out of the novel again.
    QCOMPARE(writer.stored(today).typedChars, 7);
    // Redo brings it back into the novel without typing it a second time.
    QTest::keyClick(writer.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(writer.content->toPlainText(), QString());
    QTest::keyClick(writer.content, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("处处"));
    QCOMPARE(writer.recorder->today().typedChars, 7);
    QCOMPARE(writer.recorder->today().pastedChars, 0);
    COMPARE_STORED(writer, today, netChars, 2);
}

void DayFiguresWritingTest::chaptersDeletedAndCreated()
{
    DayWriter writer({{QStringLiteral("第一章"), QStringLiteral("一二三四五")},
                      {QStringLiteral("第二章"), QStringLiteral("六七八")},
                      {QStringLiteral("第三章"), QStringLiteral("九十")}});
    QVERIFY(writer.start());
    const QDate today = date("2026-03-10");

    // Moving between chapters changes nothing.
    writer.list->setCurrentRow(2);
    writer.list->setCurrentRow(0);
    writer.commit(QStringLiteral("加"));
    COMPARE_STORED(writer, today, netChars, 1);

    // Deleting 第二章 takes its three characters away.
    writer.list->setCurrentRow(1);
    test::MessageBoxWatcher boxes;
    boxes.queueAnswer(true);
    QTest::mouseClick(writer.window->findChild<QPushButton *>(QStringLiteral("删除选中")), Qt::LeftButton);
    QVERIFY(boxes.waitForBoxes(1));
    COMPARE_STORED(writer, today, netChars, 1 - 3);

    // A new chapter counts from nothing.
    QTest::mouseClick(writer.window->findChild<QPushButton *>(QStringLiteral("新增章节")), Qt::LeftButton);
    writer.commit(QStringLiteral("新的一章"));
    COMPARE_STORED(writer, today, netChars, 1 - 3 + 4);
    QCOMPARE(writer.stored(today).typedChars, 5);

    // Leading full-width spaces are not stored with the chapter: leaving it, the figure follows the record.
    writer.commit(QStringLiteral("尾"));
    QTextCursor start(writer.content->document());
    writer.content->setTextCursor(start);
    writer.commit(QStringLiteral("\u3000\u3000"));
    writer.list->setCurrentRow(0);
    writer.list->setCurrentRow(2);
    COMPARE_STORED(writer, today, netChars, 1 - 3 + 5);
}

void DayFiguresWritingTest::chapterBackFromTheRecycleBin()
{
    DayWriter writer({{QStringLiteral("第一章"), QStringLiteral("开头")}});
    writer.machine = std::make_unique<TimeMachine>();
    QVERIFY(writer.machine->open(paths::companionDatabase()));
    QVERIFY(writer.start());
    const QDate today = date("2026-03-10");

    // A chapter of nine characters written today, deleted.
    QTest::mouseClick(writer.window->findChild<QPushButton *>(QStringLiteral("新增章节")), Qt::LeftButton);
    writer.commit(QStringLiteral("今天写的九个字。"));
    writer.commit(QStringLiteral("好"));
    COMPARE_STORED(writer, today, netChars, 9);
    test::MessageBoxWatcher boxes;
    QTest::mouseClick(writer.window->findChild<QPushButton *>(QStringLiteral("删除选中")), Qt::LeftButton);
    QVERIFY(boxes.waitForBoxes(1));
    COMPARE_STORED(writer, today, netChars, 0);

    // F9, Ctrl+Tab to 回收站, Enter, and Enter on the confirmation: the chapter and its characters are back.
    boxes.answerWithKeys(true);
    QTest::keyClick(writer.content, Qt::Key_F9);
    HistoryWindow *history = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (history = writer.window->findChild<HistoryWindow *>()) != nullptr; }));
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() && history->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(boxes.waitForBoxes(2));
    QTRY_COMPARE(writer.list->count(), 2);
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("今天写的九个字。好"));
    COMPARE_STORED(writer, today, netChars, 9);
    QCOMPARE(writer.stored(today).typedChars, 9); // given back, not typed again
    QTRY_COMPARE(writer.shownToday(), QStringLiteral("今日 9 / 4,000"));
    // Leaving it keeps them in the novel.
    writer.list->setCurrentRow(0);
    COMPARE_STORED(writer, today, netChars, 9);
}

void DayFiguresWritingTest::dayBoundaryWhileRunning_data()
{
    QTest::addColumn<int>("startHour");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QDate>("firstDay");
    QTest::newRow("04:00, the default") << 4 << QStringLiteral("2026-03-11T03:58:00") << QStringLiteral("2026-03-11T04:01:30")
                                        << date("2026-03-10");
    QTest::newRow("midnight") << 0 << QStringLiteral("2026-03-10T23:58:00") << QStringLiteral("2026-03-11T00:01:30")
                              << date("2026-03-10");
    QTest::newRow("06:00") << 6 << QStringLiteral("2026-03-11T05:58:00") << QStringLiteral("2026-03-11T06:01:30")
                           << date("2026-03-10");
}

void DayFiguresWritingTest::dayBoundaryWhileRunning()
{
    QFETCH(int, startHour);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QDate, firstDay);
    DayWriter writer;
    writer.now = QDateTime::fromString(before, Qt::ISODate).toMSecsSinceEpoch();
    const DaySettings settings{3000, startHour, true};
    QVERIFY(writer.start(&settings));
    writer.commit(QStringLiteral("夜深"));
    writer.now += 60 * 1000;
    writer.commit(QStringLiteral("了"));
    COMPARE_STORED(writer, firstDay, netChars, 3);

    // The boundary passes while the window stands open: the next tick starts the new day.
    writer.now = QDateTime::fromString(after, Qt::ISODate).toMSecsSinceEpoch();
    const QDate secondDay = firstDay.addDays(1);
    QTRY_COMPARE(writer.recorder->today().day, secondDay);
    QTRY_COMPARE(writer.shownToday(), QStringLiteral("今日 0 / 3,000"));
    writer.commit(QStringLiteral("天亮"));
    COMPARE_STORED(writer, secondDay, netChars, 2);
    const DayFigures first = writer.stored(firstDay);
    QCOMPARE(first.netChars, 3);
    QCOMPARE(first.typedChars, 3);
    QCOMPARE(first.activeSeconds, 60);
    QCOMPARE(first.goal, 3000);
    QCOMPARE(writer.stored(secondDay).typedChars, 2);
    // The two keys were 2.5 minutes apart: no active time for either side of the boundary.
    QCOMPARE(writer.stored(secondDay).activeSeconds, 0);
}

void DayFiguresWritingTest::longSleepBetweenTwoKeys()
{
    DayWriter writer;
    writer.now = at("2026-03-10T23:30:00");
    QVERIFY(writer.start());
    // No tick between the two keys: the key after the sleep itself finds the day over.
    QTimer *update = writer.window->findChild<QTimer *>(QStringLiteral("时钟1"));
    writer.commit(QStringLiteral("睡"));
    update->stop();
    writer.now = at("2026-03-12T09:15:00"); // the laptop slept through a whole day
    writer.commit(QStringLiteral("醒"));
    writer.now += 40 * 1000;
    writer.commit(QStringLiteral("来"));
    update->start();
    COMPARE_STORED(writer, date("2026-03-12"), netChars, 2);
    QCOMPARE(writer.stored(date("2026-03-12")).activeSeconds, 40);
    QCOMPARE(writer.stored(date("2026-03-10")).netChars, 1);
    QCOMPARE(writer.stored(date("2026-03-10")).activeSeconds, 0);
    QCOMPARE(writer.stored(date("2026-03-11")), DayFigures{}); // slept through: no day
}

void DayFiguresWritingTest::killAndRestart()
{
    DayWriter writer({{QStringLiteral("第一章"), QStringLiteral("原有十个字的开头部分")}});
    QVERIFY(writer.start());
    const QDate today = date("2026-03-10");
    writer.commit(QStringLiteral("写了"));
    writer.now += 10 * 1000;
    writer.commit(QStringLiteral("五个字"));
    COMPARE_STORED(writer, today, netChars, 5);
    // Typed after the last tick, then killed: this much may be lost, nothing before it.
    writer.window->findChild<QTimer *>(QStringLiteral("时钟1"))->stop();
    writer.now += 5 * 1000;
    writer.commit(QStringLiteral("丢"));
    writer.kill();
    QCOMPARE(writer.stored(today).netChars, 5);
    QCOMPARE(writer.stored(today).activeSeconds, 10);

    // The restart finds the chapter as the last tick stored it and goes on from the stored figures.
    writer.now += 60 * 1000;
    QVERIFY(writer.start());
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("原有十个字的开头部分写了五个字"));
    QCOMPARE(writer.recorder->today().netChars, 5);
    writer.commit(QStringLiteral("又三字"));
    COMPARE_STORED(writer, today, netChars, 8);
    QCOMPARE(writer.stored(today).typedChars, 8);
    QCOMPARE(writer.stored(today).activeSeconds, 10);
}

void DayFiguresWritingTest::reopenedWindowKeepsTheDay()
{
    DayWriter writer({{QStringLiteral("第一章"), QStringLiteral("开头")}, {QStringLiteral("第二章"), QStringLiteral("二")}});
    QVERIFY(writer.start());
    const QDate today = date("2026-03-10");
    writer.commit(QStringLiteral("写了"));
    writer.closeWindow(); // its last write holds what the last tick may not have
    QCOMPARE(writer.stored(today).netChars, 2);

    // "开始码字": the chapter is shown again, as a chapter of the novel, not as new text.
    QVERIFY(writer.openWindow());
    QCOMPARE(writer.content->toPlainText(), QStringLiteral("开头写了"));
    QCOMPARE(writer.recorder->today().netChars, 2);
    QTRY_COMPARE(writer.shownToday(), QStringLiteral("今日 2 / 4,000"));
    writer.commit(QStringLiteral("又"));
    COMPARE_STORED(writer, today, netChars, 3);
    writer.list->setCurrentRow(1);
    COMPARE_STORED(writer, today, netChars, 3);
}

void DayFiguresWritingTest::punctuationSwitchFromTheDialog()
{
    DayWriter writer;
    QVERIFY(writer.start());
    const QDate today = date("2026-03-10");
    writer.commit(QStringLiteral("你好，世界。"));
    COMPARE_STORED(writer, today, netChars, 6);

    // F8 opens 日更设置; the author unticks punctuation and confirms.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<DaySettingsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("标点计入")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::keyClick(writer.content, Qt::Key_F8);
    QVERIFY(!writer.recorder->settings().countPunctuation);
    QVERIFY(!DayFiguresStore(writer.db).settings().countPunctuation);

    // The day keeps what it had; from now on marks do not count.
    writer.commit(QStringLiteral("再见！“好”"));
    COMPARE_STORED(writer, today, netChars, 6 + 3);
    QCOMPARE(writer.stored(today).typedChars, 6 + 3);
    // The chapter's own count is untouched by the switch.
    QCOMPARE(writer.window->findChild<QLabel *>(QStringLiteral("透明标签2"))->text(), QStringLiteral("12"));
}

void DayFiguresWritingTest::goalOfZeroIsRefusedWithAReason()
{
    DayWriter writer;
    QVERIFY(writer.start());
    bool checked = false;
    QTimer::singleShot(0, [&checked] {
        auto *dialog = qobject_cast<DaySettingsDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *goal = dialog->findChild<QSpinBox *>(QStringLiteral("每日目标"));
        auto *reason = dialog->findChild<QLabel *>(QStringLiteral("目标说明"));
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QVERIFY(reason);
        QVERIFY(!reason->isVisible());
        goal->setFocus();
        QTest::keyClick(goal, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(goal, QStringLiteral("0"));
        // Said at once, beside the goal, and 确定 cannot take it.
        QVERIFY(reason->isVisible());
        QVERIFY(reason->text().contains(QStringLiteral("至少 1 字")));
        QVERIFY(reason->height() >= reason->heightForWidth(reason->width())); // every line of it shows
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(goal, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QTest::keyClicks(goal, QStringLiteral("5"));
        QVERIFY(!reason->isVisible());
        QVERIFY(ok->isEnabled());
        QTest::keyClick(goal, Qt::Key_Return);
        checked = true;
    });
    QTest::keyClick(writer.content, Qt::Key_F8);
    QVERIFY(checked);
    QCOMPARE(writer.recorder->settings().goal, 5);
}

QTEST_MAIN(DayFiguresWritingTest)
#include "test_day_figures_writing.moc"
