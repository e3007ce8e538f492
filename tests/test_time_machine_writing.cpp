// The time machine in the real program, started in-process on real files: each moment that takes a
// version, the recycle bin through a real "删除", F9 and the whole keyboard path of 历史版本, versions
// through compaction and restart, a damaged 写作记录.db, and the daily work at the first start of a day.
#include "database_checks.h"
#include "message_box_watcher.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "scoped_no_override.h"
#include "startup_session.h"
#include "typing.h"
#include "writing_host.h"
#include "storage/data_paths.h"
#include "storage/database_backup.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"
#include "storage/version_store.h"
#include "writer/history_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace aurvane;

namespace {
struct StoredVersion {
    VersionReason reason;
    QString name;
    QString text;
};

// The versions stored under a chapter name, oldest first, read through a connection of the test's own.
QList<StoredVersion> versionsNamed(const QString &name)
{
    QList<StoredVersion> result;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(paths::companionDatabase()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        SqliteStatement select(db, "SELECT reason, name, text FROM versions WHERE name = ?1 ORDER BY taken, id");
        select.bind(1, name);
        while (select.next())
            result.append({VersionReason(select.integer(0)), select.text(1), text_blobs::load(db, select.integer(2))});
    }
    sqlite3_close(db);
    return result;
}

QList<QPair<QString, QString>> storedChapters()
{
    RecordDatabase db;
    QList<QPair<QString, QString>> result;
    if (!db.open(paths::chapterDatabase()))
        return result;
    for (db.goTop(); !db.eof(); db.skip(1)) {
        if (!db.isDeleted())
            result.append({db.readName(), fromDiskText(db.readText())});
    }
    return result;
}

QString longText(int length, QChar ch = u'字')
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += i % 20 == 19 ? QChar(u'。') : ch;
    return text;
}

// Ends what is added before a moment: F12 has full-width punctuation to convert.
const QString kEnding = QStringLiteral("，！");
constexpr int kNoVersion = -1;

const QList<QPair<QString, QString>> kChapters = {
    {QStringLiteral("第一章"), QStringLiteral("第一章的正文。")},
    {QStringLiteral("第二章"), QStringLiteral("第二章的正文。")},
    {QStringLiteral("第三章"), QStringLiteral("第三章的正文。")},
};

// The program started in this process on a fresh program directory with three chapters.
struct Session {
    test::ProgramDirFixture dir;
    std::unique_ptr<test::StartupSession> run;
    test::MessageBoxWatcher boxes;
    QListWidget *list = nullptr;
    QPlainTextEdit *content = nullptr;

    bool start(bool createDatabase = true)
    {
        if (createDatabase)
            dir.createDatabase(kChapters);
        return restart();
    }
    bool restart()
    {
        run = std::make_unique<test::StartupSession>();
        if (!run->start())
            return false;
        list = run->window->findChild<QListWidget *>(QStringLiteral("列表框"));
        content = run->content;
        // A notice about the companion file may hold the activation; the keys below go to the boxes
        // themselves.
        run->window->activateWindow();
        if (!QTest::qWaitForWindowActive(run->window))
            qInfo("the writing window is not active: a notice holds the activation");
        content->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Ends the run as the author does: the main window's exit step, then everything is destroyed.
    void stop()
    {
        run->startup.mainWindow()->close();
        run.reset();
    }
    // Text added at the end of the chapter, as typed there.
    void append(const QString &text)
    {
        content->moveCursor(QTextCursor::End);
        content->insertPlainText(text);
    }
    void typeAtEnd(const QString &text)
    {
        content->moveCursor(QTextCursor::End);
        test::typeText(content, text);
    }
    void click(const char *name)
    {
        QTest::mouseClick(run->window->findChild<QPushButton *>(QString::fromUtf8(name)), Qt::LeftButton);
    }
    void clickItem(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    HistoryWindow *history() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<HistoryWindow *>(widget); window && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // F9 in the text box; the window opens with the keyboard on its list.
    HistoryWindow *pressF9()
    {
        QTest::keyClick(content, Qt::Key_F9);
        if (!QTest::qWaitFor([this] { return history() != nullptr; }))
            return nullptr;
        HistoryWindow *window = history();
        // A dialog counts as active with its parent; the keyboard is what matters here.
        const bool active = QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); });
        return active ? window : nullptr;
    }
};
} // namespace

class TimeMachineWritingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void momentsThatTakeAVersion_data();
    void momentsThatTakeAVersion();
    void noVersionWithoutAChange();
    void everyFiveMinutesWhileChanging();
    void everyFiveMinutesThroughSteadyTyping();
    void inputMethodInALongParagraph_data();
    void inputMethodInALongParagraph();
    void keyboardRestoresAVersionIntoWindowAndRecord();
    void deletedChapterComesBackFromTheBin();
    void rightClickOnTheListOpensHistory();
    void versionsSurviveCompactionAndRestart();
    void damagedCompanionFileIsSetAsideAndTypingGoesOn();
    void dailyVersionsAndBackupOncePerDay();
};

void TimeMachineWritingTest::momentsThatTakeAVersion_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("appended"); // characters added to the chapter before the moment
    QTest::addColumn<int>("reason");   // kNoVersion: the moment takes none
    QTest::newRow("another chapter selected") << QStringLiteral("select") << 300 << int(VersionReason::LeftChapter);
    QTest::newRow("新增") << QStringLiteral("new") << 300 << int(VersionReason::LeftChapter);
    QTest::newRow("删除") << QStringLiteral("delete") << 300 << int(VersionReason::LeftChapter);
    QTest::newRow("Esc hides the window") << QStringLiteral("escape") << 300 << int(VersionReason::LeftChapter);
    QTest::newRow("the window closes") << QStringLiteral("close") << 300 << int(VersionReason::LeftChapter);
    QTest::newRow("F12 converts to half-width") << QStringLiteral("F12") << 300 << int(VersionReason::BeforeHalfWidth);
    QTest::newRow("select-all and type") << QStringLiteral("select all and type") << 300 << int(VersionReason::BeforeBigEdit);
    QTest::newRow("paste over a selection") << QStringLiteral("paste") << 300 << int(VersionReason::BeforeBigEdit);
    QTest::newRow("an undo that removes much") << QStringLiteral("undo") << 300 << int(VersionReason::BeforeBigEdit);
    // 200 characters removed at once is a big edit, 199 is not: the whole chapter selected and typed
    // over, or an undo of a paste of that many.
    const int chapterAround = int(kChapters[0].second.size() + kEnding.size());
    QTest::newRow("select-all and type over exactly 200")
        << QStringLiteral("select all and type") << 200 - chapterAround << int(VersionReason::BeforeBigEdit);
    QTest::newRow("select-all and type over 199")
        << QStringLiteral("select all and type") << 199 - chapterAround << kNoVersion;
    QTest::newRow("paste over exactly 200") << QStringLiteral("paste") << 200 - chapterAround
                                            << int(VersionReason::BeforeBigEdit);
    QTest::newRow("an undo that removes exactly 200") << QStringLiteral("undo") << 200 << int(VersionReason::BeforeBigEdit);
    QTest::newRow("an undo that removes 199") << QStringLiteral("undo") << 199 << kNoVersion;
}

void TimeMachineWritingTest::momentsThatTakeAVersion()
{
    QFETCH(QString, action);
    QFETCH(int, appended);
    QFETCH(int, reason);
    Session session;
    QVERIFY(session.start());
    // What the version must hold: the text on screen right before the moment.
    QString expected = kChapters[0].second + longText(appended) + kEnding;
    if (action == u"undo") {
        QApplication::clipboard()->setText(longText(appended));
        session.content->moveCursor(QTextCursor::End);
        QTest::keyClick(session.content, Qt::Key_V, Qt::ControlModifier);
        expected = kChapters[0].second + longText(appended);
        QVERIFY(test::waitForUpdateTicks(session.run->window, 2)); // the record holds the paste
    } else {
        session.append(longText(appended) + kEnding);
    }
    const int before = int(versionsNamed(QStringLiteral("第一章")).size());

    if (action == u"select") {
        session.clickItem(1);
    } else if (action == u"new") {
        session.click("新增章节");
    } else if (action == u"delete") {
        session.click("删除选中");
        QVERIFY(session.boxes.waitForBoxes(1));
    } else if (action == u"escape") {
        QTest::keyClick(session.content, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !session.run->window->isVisible(); }));
    } else if (action == u"close") {
        QPointer<WritingWindow> window = session.run->window;
        window->close();
        QVERIFY(QTest::qWaitFor([&] { return !window; }));
    } else if (action == u"F12") {
        QTest::keyClick(session.content, Qt::Key_F12);
        QVERIFY(session.boxes.waitForBoxes(1));
        QVERIFY(!session.content->toPlainText().contains(u'，'));
    } else if (action == u"select all and type") {
        QTest::keyClick(session.content, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(session.content, Qt::Key_X);
        QCOMPARE(session.content->toPlainText(), QStringLiteral("x"));
    } else if (action == u"paste") {
        QApplication::clipboard()->setText(QStringLiteral("粘贴的一句"));
        QTest::keyClick(session.content, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(session.content, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(session.content->toPlainText(), QStringLiteral("粘贴的一句"));
    } else if (action == u"undo") {
        QTest::keyClick(session.content, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(session.content->toPlainText(), kChapters[0].second);
    }
    const QList<StoredVersion> versions = versionsNamed(QStringLiteral("第一章"));
    if (reason == kNoVersion) {
        QCOMPARE(versions.size(), before);
        return;
    }
    QCOMPARE(versions.size(), before + 1);
    QCOMPARE(int(versions.last().reason), reason);
    QCOMPARE(versions.last().text, expected);
}

void TimeMachineWritingTest::noVersionWithoutAChange()
{
    Session session;
    QVERIFY(session.start());
    // The first start of the day gave every chapter its version; leaving an unchanged chapter, a
    // small deletion and opening 历史版本 take none.
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).size(), 1);
    session.clickItem(1);
    session.clickItem(0);
    QTest::keyClick(session.content, Qt::Key_Backspace);
    HistoryWindow *history = session.pressF9();
    QVERIFY(history);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return session.history() == nullptr; }));
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).size(), 1);
    QCOMPARE(versionsNamed(QStringLiteral("第二章")).size(), 1);
}

void TimeMachineWritingTest::inputMethodInALongParagraph_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("removedBefore"); // characters before the caret the commit replaces
    QTest::addColumn<int>("selected");      // characters selected before the caret
    QTest::addColumn<int>("bigEditVersions");
    QTest::newRow("words in the middle of a long paragraph") << QStringLiteral("你好") << 0 << 0 << 0;
    QTest::newRow("a commit that replaces 250 characters before the caret") << QStringLiteral("改") << 250 << 0 << 1;
    QTest::newRow("a commit over a 250-character selection") << QStringLiteral("改") << 0 << 250 << 1;
    QTest::newRow("a commit that replaces 20 characters") << QStringLiteral("改") << 20 << 0 << 0;
}

void TimeMachineWritingTest::inputMethodInALongParagraph()
{
    QFETCH(QString, commit);
    QFETCH(int, removedBefore);
    QFETCH(int, selected);
    QFETCH(int, bigEditVersions);
    // One paragraph of 600 characters: the box reports the whole paragraph removed and put back at
    // every step of a composition.
    const QString paragraph = longText(600);
    test::WritingHost host(true, {{QStringLiteral("第一章"), paragraph}});
    QVERIFY(host.showAndFocus(host.content));
    const qint64 chapter = host.book.selectedRecordId();
    const auto bigEdits = [&] {
        int count = 0;
        for (const VersionInfo &version : host.machine.versions().versions(chapter))
            count += version.reason == VersionReason::BeforeBigEdit;
        return count;
    };
    QTextCursor caret = host.content->textCursor();
    caret.setPosition(400);
    if (selected > 0)
        caret.setPosition(400 - selected, QTextCursor::KeepAnchor);
    host.content->setTextCursor(caret);
    QString expected = paragraph;
    // Three words, as the platform sends them: the preedit grows letter by letter, then the commit
    // replaces it; between the words the chapter update writes the record.
    for (int word = 0; word < 3; ++word) {
        const QTextCursor before = host.content->textCursor();
        const int cut = word == 0 ? removedBefore : 0;
        expected.replace(before.selectionStart() - cut, before.selectionEnd() - before.selectionStart() + cut, commit);
        for (const QString &preedit : {u"n"_qs, u"ni"_qs, u"nih"_qs}) {
            QInputMethodEvent composing(preedit, {{QInputMethodEvent::Cursor, int(preedit.size()), 1, {}}});
            QApplication::sendEvent(host.content, &composing);
        }
        QInputMethodEvent committed;
        committed.setCommitString(commit, -cut, cut);
        QApplication::sendEvent(host.content, &committed);
        QCOMPARE(host.content->toPlainText(), expected);
        QVERIFY(test::waitForUpdateTicks(host.window.get(), 2));
    }
    QCOMPARE(bigEdits(), bigEditVersions);
    if (bigEditVersions > 0) {
        const QList<VersionInfo> versions = host.machine.versions().versions(chapter);
        QCOMPARE(host.machine.versions().text(versions.last().id), paragraph); // the text before the cut
    }
}

void TimeMachineWritingTest::everyFiveMinutesWhileChanging()
{
    Session session;
    QVERIFY(session.start());
    auto *timer = session.run->window->findChild<QTimer *>(QStringLiteral("版本时钟"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5 * 60 * 1000);
    QVERIFY(!timer->isActive());
    timer->setInterval(200); // five minutes, shortened
    session.typeAtEnd(QStringLiteral("写了"));
    QVERIFY(timer->isActive());
    QVERIFY(QTest::qWaitFor([] { return versionsNamed(QStringLiteral("第一章")).size() == 2; }));
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).last().reason, VersionReason::StillChanging);
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).last().text, kChapters[0].second + QStringLiteral("写了"));
    // Quiet: the timer is not armed again, and nothing more is taken.
    QVERIFY(!timer->isActive());
    QTest::qWait(400);
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).size(), 2);
    session.typeAtEnd(QStringLiteral("又写"));
    QVERIFY(QTest::qWaitFor([] { return versionsNamed(QStringLiteral("第一章")).size() == 3; }));
}

void TimeMachineWritingTest::everyFiveMinutesThroughSteadyTyping()
{
    // The five minutes count from the first change, not from the last: an author who never pauses
    // still gets a version every period.
    Session session;
    QVERIFY(session.start());
    auto *timer = session.run->window->findChild<QTimer *>(QStringLiteral("版本时钟"));
    QVERIFY(timer);
    constexpr int period = 400; // five minutes, shortened; a key every twentieth of it
    timer->setInterval(period);
    QElapsedTimer typing;
    typing.start();
    QString typed;
    while (typing.elapsed() < 8 * period) {
        const QString key(QChar(char16_t(u'甲' + typed.size() % 50)));
        session.typeAtEnd(key);
        typed += key;
        QTest::qWait(period / 20);
    }
    QList<StoredVersion> taken = versionsNamed(QStringLiteral("第一章"));
    taken.removeIf([](const StoredVersion &version) { return version.reason != VersionReason::StillChanging; });
    QVERIFY2(taken.size() >= 3, qPrintable(QStringLiteral("%1 versions in %2 periods of typing")
                                               .arg(taken.size())
                                               .arg(typing.elapsed() / period)));
    // Each holds the text of its moment: what had been typed so far, more each time.
    qsizetype previous = 0;
    for (const StoredVersion &version : taken) {
        QVERIFY(version.text.startsWith(kChapters[0].second));
        const QString part = version.text.mid(kChapters[0].second.size());
        QVERIFY(typed.startsWith(part));
        QVERIFY(part.size() > previous);
        previous = part.size();
    }
}

void TimeMachineWritingTest::keyboardRestoresAVersionIntoWindowAndRecord()
{
    Session session;
    QVERIFY(session.start());
    session.boxes.answerWithKeys(true);
    const QString chapter = kChapters[0].second + longText(400);
    session.append(longText(400));
    // The slip: select all, one letter.
    QTest::keyClick(session.content, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(session.content, Qt::Key_A);
    QCOMPARE(session.content->toPlainText(), QStringLiteral("a"));
    QVERIFY(session.pressF9());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(session.boxes.waitForBoxes(1));
    QVERIFY(QTest::qWaitFor([&] { return session.content->toPlainText() == chapter; }));
    QVERIFY(QTest::qWaitFor([&] { return storedChapters().value(0).second == chapter; }, 150));
    // The slip itself became a version first, so the restore can be undone the same way.
    const QList<StoredVersion> versions = versionsNamed(QStringLiteral("第一章"));
    QCOMPARE(versions.last().reason, VersionReason::BeforeRestore);
    QCOMPARE(versions.last().text, QStringLiteral("a"));
    QVERIFY(QTest::qWaitFor([&] { return session.content->hasFocus(); }));
}

void TimeMachineWritingTest::deletedChapterComesBackFromTheBin()
{
    Session session;
    QVERIFY(session.start());
    session.boxes.answerWithKeys(true);
    session.clickItem(1);
    session.append(QStringLiteral("删之前写的"));
    session.click("删除选中");
    QVERIFY(session.boxes.waitForBoxes(1));
    QCOMPARE(session.list->count(), 2);
    QCOMPARE(storedChapters().size(), 2);

    QVERIFY(session.pressF9());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("回收站列表"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(session.boxes.waitForBoxes(2));
    const QString text = QStringLiteral("第二章的正文。删之前写的");
    QVERIFY(QTest::qWaitFor([&] { return session.list->count() == 3; }));
    QCOMPARE(session.list->item(2)->text(), QStringLiteral("第二章"));
    QCOMPARE(session.list->currentRow(), 2);
    QCOMPARE(session.content->toPlainText(), text);
    QVERIFY(QTest::qWaitFor([&] { return storedChapters().value(2) == qMakePair(QStringLiteral("第二章"), text); }, 150));
    // Its history came along, and the bin is empty again.
    HistoryWindow *history = session.pressF9();
    QVERIFY(history);
    QVERIFY(history->findChild<QListWidget *>(QStringLiteral("版本列表"))->count() >= 2);
    QCOMPARE(history->findChild<QListWidget *>(QStringLiteral("回收站列表"))->count(), 0);
    history->close();
}

void TimeMachineWritingTest::rightClickOnTheListOpensHistory()
{
    Session session;
    QVERIFY(session.start());
    const QRect item = session.list->visualItemRect(session.list->item(2));
    QTimer::singleShot(100, [] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) {
                if (action->text() == QStringLiteral("历史版本"))
                    action->trigger();
            }
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, item.center(), session.list->viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(session.list->viewport(), &event);
    QVERIFY(QTest::qWaitFor([&] { return session.history() != nullptr; }));
    // The chapter under the mouse is selected and its history shown.
    QCOMPARE(session.list->currentRow(), 2);
    QCOMPARE(session.content->toPlainText(), kChapters[2].second);
    session.history()->close();
}

void TimeMachineWritingTest::versionsSurviveCompactionAndRestart()
{
    Session session;
    QVERIFY(session.start());
    // The first chapter goes; the third keeps a version of its own text.
    session.click("删除选中");
    QVERIFY(session.boxes.waitForBoxes(1));
    session.clickItem(1);
    session.append(QStringLiteral("第三章又写了"));
    session.clickItem(0);
    session.stop(); // compaction: the records move up
    QVERIFY(session.restart());
    QCOMPARE(session.list->count(), 2);
    session.clickItem(1);
    HistoryWindow *history = session.pressF9();
    QVERIFY(history);
    auto *versions = history->findChild<QListWidget *>(QStringLiteral("版本列表"));
    QCOMPARE(versions->count(), 2);
    QCOMPARE(history->findChild<QPlainTextEdit *>(QStringLiteral("版本预览"))->toPlainText(),
             QStringLiteral("第三章的正文。第三章又写了"));
    history->close();
    // A chapter appended now gets the deleted last record's number again, and no history.
    session.click("新增章节");
    history = session.pressF9();
    QVERIFY(history);
    QCOMPARE(history->findChild<QListWidget *>(QStringLiteral("版本列表"))->count(), 0);
    history->close();
}

void TimeMachineWritingTest::damagedCompanionFileIsSetAsideAndTypingGoesOn()
{
    Session session;
    session.dir.createDatabase(kChapters);
    session.dir.write(QStringLiteral("小说数据/写作记录.db"), QByteArray("损坏的文件").repeated(500));
    QVERIFY(session.start(false));
    QVERIFY(session.boxes.waitForBoxes(1));
    QVERIFY2(session.boxes.texts().first().contains(QDir::toNativeSeparators(paths::companionDatabase())),
             qPrintable(session.boxes.texts().first()));
    session.typeAtEnd(QStringLiteral("照常写"));
    QVERIFY(QTest::qWaitFor([] { return storedChapters().value(0).second == QStringLiteral("第一章的正文。照常写"); }, 500));
    session.clickItem(1);
    QCOMPARE(versionsNamed(QStringLiteral("第一章")).last().text, QStringLiteral("第一章的正文。照常写"));
    const QStringList files = QDir(session.dir.file(QStringLiteral("小说数据"))).entryList(QDir::Files);
    QVERIFY2(std::any_of(files.begin(), files.end(), [](const QString &name) { return name.contains(u"已损坏"); }),
             qPrintable(files.join(u',')));
    QCOMPARE(session.boxes.seen().size(), 1); // told once
}

void TimeMachineWritingTest::dailyVersionsAndBackupOncePerDay()
{
    Session session;
    QVERIFY(session.start());
    QVERIFY(QTest::qWaitFor([] { return listDatabaseBackups().size() == 1; }));
    for (const auto &chapter : kChapters) {
        QCOMPARE(versionsNamed(chapter.first).size(), 1);
        QCOMPARE(versionsNamed(chapter.first).first().reason, VersionReason::Daily);
    }
    session.stop(); // the exit backup adds a set
    QCOMPARE(listDatabaseBackups().size(), 2);
    QVERIFY(session.restart());
    QTest::qWait(100);
    QCOMPARE(listDatabaseBackups().size(), 2); // the same day: no daily backup again
    session.stop();
    QCOMPARE(listDatabaseBackups().size(), 3);
    for (const BackupSet &set : listDatabaseBackups())
        QCOMPARE(test::integrityCheck(set.historyFile), QStringLiteral("ok"));
}

QTEST_MAIN(TimeMachineWritingTest)
#include "test_time_machine_writing.moc"
