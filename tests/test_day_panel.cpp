// The 日更 panel on the real program's home page: the same figure as the writing window, streaks over
// a missed day, the calendar and its tooltip, the settings dialog and the export through a save dialog.
#include "message_box_watcher.h"
#include "pages/day_panel.h"
#include "pages/home_page.h"
#include "pages/writing_calendar.h"
#include "program_dir_fixture.h"
#include "startup_session.h"
#include "storage/day_figures_csv.h"
#include "storage/day_figures_store.h"
#include "storage/companion_database.h"
#include "storage/writing_day.h"
#include "widgets/today_progress.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>

#include <sqlite3.h>

using namespace aurvane;

namespace {
// Typed characters are set equal to net ones and a positive day gets one hour, so the export test
// can foresee its row: 4100 gives 4100,4100,0,3600,4000. The goal belongs to the row, which lets a
// day be met by a goal of its own.
DayFigures figures(QDate day, qint64 net, qint64 goal = 4000)
{
    DayFigures f;
    f.day = day;
    f.netChars = net;
    f.typedChars = net;
    f.activeSeconds = net > 0 ? 3600 : 0;
    f.goal = goal;
    return f;
}

// The real program up to the writing window, on a companion database holding earlier days.
struct Program {
    // Members are destroyed in reverse order, so the session goes before the directory its program
    // works in.
    test::ProgramDirFixture dir;
    test::StartupSession session;
    // A writing day depends on a start hour as well as on the clock. Taking today from the same
    // function keeps the seeded offsets in step with it; the plain calendar date could differ
    // around midnight.
    QDate today = writingDayOf(QDateTime::currentMSecsSinceEpoch(), DaySettings::kDefaultDayStartHour);

    // The rows must be in the companion database before the session starts. A failed open or write
    // gives false and the session is then not started. The two characters of the stored chapter
    // are old text and do not count towards today.
    bool start(const QList<DayFigures> &earlier)
    {
        dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("旧文")}});
        CompanionDatabase companion;
        const bool seeded = companion.open(dir.file(QStringLiteral("小说数据/写作记录.db")))
                            && DayFiguresStore(companion.handle()).writeDays(earlier);
        // Closed whether or not the seeding worked, so this connection is gone when the program
        // starts.
        companion.close();
        return seeded && session.start();
    }
    MainWindow *main() const { return session.startup.mainWindow(); }
    DayPanel *panel() const { return main()->homePage()->dayPanel(); }
    QString writingFigure() const { return session.window->findChild<TodayProgress *>()->text(); }
    // The name has to be the object name of a QLabel inside the panel; findChild gives null for
    // anything else and the result is used at once.
    QString label(const char *name) const { return panel()->findChild<QLabel *>(QString::fromUtf8(name))->text(); }

    void typeChinese(const QString &text)
    {
        // One commit per QChar, like an input method handing over single characters. Text for this
        // helper should stay in the basic plane, because a surrogate pair would be sent as two
        // halves.
        for (const QChar ch : text) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(session.content, &commit);
        }
    }
    // Esc in the text box: the author goes back to the main window.
    bool backToMainWindow()
    {
        QTest::keyClick(session.content, Qt::Key_Escape);
        // Activation is up to the window system and may come later, hence the wait, whose result
        // tells the caller whether the main window became active.
        main()->activateWindow();
        return QTest::qWaitForWindowActive(main());
    }
};

// Answers the next modal dialog of type T with `answer`.
template <typename T, typename Answer>
void answerDialog(Answer answer)
{
    // Call this before the click that opens the dialog: a modal dialog keeps the caller waiting in
    // its own event loop, and the timer fires there. The answer is copied into the lambda because
    // this function has returned by then.
    QTimer::singleShot(0, [answer] {
        // Retried because the timer may fire before the dialog is up. If no dialog of type T
        // comes, the macro leaves the lambda and the answer is not run.
        QTRY_VERIFY(qobject_cast<T *>(QApplication::activeModalWidget()));
        answer(qobject_cast<T *>(QApplication::activeModalWidget()));
    });
}
} // namespace

class DayPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameFigureStreaksAndCalendar();
    void settingsFromTheHomePage();
    void exportThroughSaveDialog();
};

void DayPanelTest::sameFigureStreaksAndCalendar()
{
    Program program;
    const QDate t = program.today;
    // Met three days in a row, then a missed day (no row), then met yesterday and the day before.
    QVERIFY(program.start({figures(t.addDays(-6), 4000), figures(t.addDays(-5), 5000), figures(t.addDays(-4), 9000),
                           figures(t.addDays(-2), 4200), figures(t.addDays(-1), 1500, 1000)}));

    program.typeChinese(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
    // Three times ten characters were typed. The figure may follow the typing with a delay, so the
    // comparison is retried.
    QTRY_COMPARE(program.writingFigure(), QStringLiteral("今日 30 / 4,000"));
    QVERIFY(program.backToMainWindow());
    QVERIFY(program.panel()->isVisible());
    QTRY_COMPARE(program.panel()->progress()->text(), program.writingFigure());

    // The day before yesterday (4,200 of 4,000) and yesterday (1,500 of 1,000) make the current
    // two. Today's 30 of 4,000 neither adds a day nor breaks the run.
    QCOMPARE(program.label("连续天数"), QStringLiteral("连续达成 2 天 · 最佳 3 天"));
    // The expected sum depends on the weekday the test runs on. With a week that began three days
    // ago it is 30 + 4,200 + 1,500 = 5,730; the days before that fall out.
    qint64 week = 30;
    for (const auto &[offset, net] : QList<QPair<int, qint64>>{{-6, 4000}, {-5, 5000}, {-4, 9000}, {-2, 4200}, {-1, 1500}})
        week += t.addDays(offset) >= weekStart(t) ? net : 0;
    QCOMPARE(program.label("本周字数"), QStringLiteral("本周 %1 字").arg(QLocale(QLocale::English).toString(week)));

    // The panel lies below the page's controls and covers none of them.
    const QRect panel = program.panel()->geometry();
    // Direct children alone share the panel's coordinate system, so their geometries can be
    // compared with its own.
    for (const QWidget *control : program.main()->homePage()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != program.panel())
            QVERIFY2(!control->geometry().intersects(panel), qPrintable(control->objectName()));

    WritingCalendar *calendar = program.panel()->calendar();
    QCOMPARE(calendar->shade(t.addDays(-4)), 4); // twice the goal and more
    QCOMPARE(calendar->shade(t.addDays(-1)), 3); // met its own goal of that day
    QCOMPARE(calendar->shade(t.addDays(-3)), 0); // missed
    // 30 of 4,000 is under one percent, yet the day is shaded 1 to set it apart from a day without
    // writing.
    QCOMPARE(calendar->shade(t), 1);
    // The grid begins 25 full weeks before the current one, which makes 26 weeks with it.
    QCOMPARE(calendar->firstDay(), weekStart(t).addDays(-7 * 25));

    const QPoint cell = calendar->cellRect(t.addDays(-5)).center();
    QHelpEvent help(QEvent::ToolTip, cell, calendar->mapToGlobal(cell));
    QApplication::sendEvent(calendar, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().startsWith(t.addDays(-5).toString(Qt::ISODate)), qPrintable(QToolTip::text()));
    QVERIFY2(QToolTip::text().contains(QStringLiteral("净增 5,000 字 / 目标 4,000 ✓")), qPrintable(QToolTip::text()));
}

void DayPanelTest::settingsFromTheHomePage()
{
    Program program;
    QVERIFY(program.start({}));
    // The sentence speaks of twelve characters but has eleven, and eleven is the figure expected
    // below.
    program.typeChinese(QStringLiteral("今天写了十二个字就够了"));
    QVERIFY(program.backToMainWindow());
    answerDialog<QDialog>([](QDialog *dialog) {
        QSpinBox *goal = dialog->findChild<QSpinBox *>(QStringLiteral("每日目标"));
        // Selecting first makes the typed 10 replace the old goal instead of being inserted into
        // it.
        goal->selectAll();
        QTest::keyClicks(goal, QStringLiteral("10"));
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(program.panel()->findChild<QPushButton *>(QStringLiteral("日更设置")), Qt::LeftButton);
    QTRY_COMPARE(program.panel()->progress()->text(), QStringLiteral("今日 11 / 10"));
    QVERIFY(program.panel()->progress()->goalMet());
    QTRY_COMPARE(program.writingFigure(), QStringLiteral("今日 11 / 10"));
    QVERIFY(program.session.window->findChild<TodayProgress *>()->goalMet());
    // The lowered goal counts for today at once: 11 of 10 is met, so both streaks become one day.
    QCOMPARE(program.label("连续天数"), QStringLiteral("连续达成 1 天 · 最佳 1 天"));
}

void DayPanelTest::exportThroughSaveDialog()
{
    Program program;
    const QDate t = program.today;
    QVERIFY(program.start({figures(t.addDays(-1), 4100)}));
    program.typeChinese(QStringLiteral("五个汉字呀"));
    QTRY_COMPARE(program.writingFigure(), QStringLiteral("今日 5 / 4,000"));
    QVERIFY(program.backToMainWindow());

    const QString target = program.dir.file(QStringLiteral("导出/我的日更.csv"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The target is captured by value since the lambda runs later. accept() is protected in
    // QFileDialog, so it is invoked by its slot name.
    answerDialog<QFileDialog>([target](QFileDialog *dialog) {
        dialog->selectFile(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Must exist before the click, so that the box shown at the end of the export is seen.
    test::MessageBoxWatcher boxes;
    QTest::mouseClick(program.panel()->findChild<QPushButton *>(QStringLiteral("导出记录")), Qt::LeftButton);
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY(boxes.texts().first().contains(QStringLiteral("已导出 2 天的记录")));

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines.size(), 4); // header, two days, and the empty piece after the last line end
    // Splitting at the line feed leaves the carriage return on the piece, which proves the CR LF
    // line end.
    QCOMPARE(lines[1], t.addDays(-1).toString(Qt::ISODate).toLatin1() + ",4100,4100,0,3600,4000\r");
    // The row is compared up to the active seconds, since those depend on how long this run took.
    const QByteArray todayStart = t.toString(Qt::ISODate).toLatin1() + ",5,5,0,";
    QVERIFY2(lines[2].startsWith(todayStart), lines[2].constData());
}

QTEST_MAIN(DayPanelTest)
#include "test_day_panel.moc"
