#include "shell/startup_sequence.h"

#include "platform/gui/message_box.h"
#include "shell/after_first_frame.h"
#include "shell/day_figures_hookup.h"
#include "shell/exit_backup_step.h"
#include "shell/loading_window.h"
#include "shell/main_window.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/settings/settings_store.h"
#include "pages/day_panel.h"
#include "pages/home_page.h"
#include "storage/time_machine.h"
#include "writer/day_recorder.h"
#include "writer/model/live_count.h"
#include "writer/sync/sync_runner.h"
#include "writer/writing_window.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace aurvane {

StartupSequence::StartupSequence(QObject *parent)
    : QObject(parent)
    , m_book(std::make_unique<ChapterBook>())
    , m_machine(std::make_unique<TimeMachine>(systemNow, liveCount))
{
}

// Only frees: what had to be written was written by shutDown().
StartupSequence::~StartupSequence() = default;

void StartupSequence::start()
{
    m_main = std::make_unique<MainWindow>();
    connect(m_main.get(), &MainWindow::closing, this, &StartupSequence::shutDown);
    connect(m_main.get(), &MainWindow::writingWindowWanted, this, &StartupSequence::reopenWritingWindow);
    connect(m_main.get(), &MainWindow::syncWanted, this, &StartupSequence::openSync);
    m_main->show();

    m_loading = new LoadingWindow;
    connect(m_loading, &LoadingWindow::finished, this, &StartupSequence::openDatabaseAndWrite);
    m_loading->show();
    // Reading and counting every chapter is the longest step of the start with a long novel; nothing
    // writes the chapter database before the bar is full, so it runs meanwhile.
    m_novelCount = std::async(std::launch::async, [path = paths::chapterDatabase()] {
        return DayRecorder::countLiveChapters(path);
    });
}

void StartupSequence::openDatabaseAndWrite()
{
    m_loading = nullptr; // done: it closes and frees itself
    if (m_shutDown) // the main window was closed while the bar ran
        return;
    // Done before anything opens the chapter database for writing.
    std::optional<DayCount> counted;
    if (m_novelCount.valid()) {
        if (Result<DayCount> count = m_novelCount.get())
            counted = count.value();
    }
    // 云同步's pull, while no database is open: the other computer's chapters merge in before the
    // writing window shows any.
    bool merged = false;
    const QString syncNotice = pullFromOtherComputers(&merged);
    if (merged)
        counted.reset(); // counted again from the merged file
    if (m_shutDown)
        return;
    const Result<> opened = m_book->open(paths::chapterDatabase());
    if (!opened) {
        m_failed = true;
        showMessage(m_main.get(), opened.message(), MessageStyle::Exclamation, QStringLiteral("错误"));
        Q_EMIT failed();
        return;
    }
    // The folders must exist before the writing window first saves anything.
    m_main->createFolderSetOnce();

    // The time machine never stops the author: an unusable file is told once, after the window is up.
    m_machine->open();
    const QString companionMessage = m_machine->takeMessage();
    // The daily figures are an extra in the same file: without them the author writes on as before.
    m_days = std::make_unique<DayFiguresHookup>();
    const Result<> days = m_days->start(&m_machine->database(), counted);
    m_daysStarted = days.ok();

    if (!createWritingWindow())
        return;
    if (days)
        m_days->showOn(m_main->homePage()->dayPanel(), m_main.get());
    else
        m_main->homePage()->dayPanel()->showUnavailable(days.message());
    m_main->setEnabled(false);
    m_writing->showMaximized();
    m_writing->activateWindow();
    Q_EMIT writingWindowReady();
    // The day's first start backs both databases up, with their syncs to disk: after the first frame.
    afterFirstFrame(m_writing.get(), this, [this, companionMessage, syncNotice] {
        if (!companionMessage.isEmpty() && m_writing)
            showNotice(m_writing.get(), companionMessage, QStringLiteral("历史版本"));
        if (!syncNotice.isEmpty() && m_writing)
            showNotice(m_writing.get(), syncNotice, QStringLiteral("云同步"));
        dailyCare();
        Q_EMIT settled();
    });
}

QString StartupSequence::pullFromOtherComputers(bool *merged)
{
    // Read-only and bare: a damaged file is the time machine's to set aside and tell, right after.
    SyncTarget target;
    if (!QFileInfo::exists(paths::companionDatabase()))
        return {};
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(paths::companionDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        SettingsStore settings(db);
        target = SyncTarget::fromSettings(settings);
    }
    sqlite3_close(db);
    const SyncOutcome pulled = runSync(target, SyncEngine::Mode::Full);
    if (!pulled)
        return {};
    *merged = pulled->ok() && pulled->value().pulled;
    // Quiet when nothing needs the author's eye; a conflict or a failure is told.
    if (pulled->ok() && pulled->value().conflicts.isEmpty() && pulled->value().othersWriting.isEmpty())
        return {};
    return QStringLiteral("云同步：") + syncOutcomeText(*pulled);
}

void StartupSequence::dailyCare()
{
    if (!m_writing)
        return;
    // Off the start-up path: the window is up and the first chapter loaded.
    m_writing->updateChapter();
    runDailyCare(*m_book, *m_machine, m_writing->selectedRow(), QDateTime::currentDateTime());
}

void StartupSequence::shutDown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (m_loading)
        m_loading->close();
    // 1. The backup holds the chapter as the author leaves it, and its version.
    if (m_writing) {
        m_writing->updateChapter();
        m_writing->takeVersion(VersionReason::LeftChapter);
    }
    // 2. A start that failed wrote nothing and leaves nothing behind, a backup neither. 云同步 sends
    //    the novel as it is now; its outcome joins the backup's message.
    if (!m_failed) {
        QString syncLine;
        if (m_machine->isOpen()) {
            const SyncOutcome pushed =
                runSync(SyncTarget::fromSettings(m_machine->database().settings()), SyncEngine::Mode::PushOnly);
            if (pushed)
                syncLine = QStringLiteral("云同步：") + syncOutcomeText(*pushed);
        }
        runExitBackupStep(m_main.get(), syncLine);
    }
    // 3. Before the databases close: the writing window writes into both.
    finishWritingWindow(true);
    // 4. The figures write into the companion file the time machine opened; the chapter book goes last.
    m_days.reset();
    m_machine->close();
    m_book->close();
    // 5. The main window may be in its own close event: freed once that is done.
    if (m_main) {
        m_main->hide();
        m_main.release()->deleteLater();
    }
    Q_EMIT finished();
}

void StartupSequence::finishWritingWindow(bool freeNow)
{
    if (!m_writing)
        return;
    m_writing->finishWriting();
    m_writing->hide();
    if (m_main)
        m_main->setWritingWindow(nullptr); // "开始码字" asks for a new one from now on
    if (freeNow)
        m_writing.reset();
    else
        m_writing.release()->deleteLater();
}

WritingWindow *StartupSequence::createWritingWindow()
{
    m_writing = std::make_unique<WritingWindow>(m_book.get());
    m_writing->setTimeMachine(m_machine.get());
    if (m_daysStarted)
        m_writing->setDayRecorder(m_days->recorder());
    if (!m_writing->loadChapters())
        return nullptr;
    m_main->setWritingWindow(m_writing.get());
    connect(m_writing.get(), &WritingWindow::leftForMainWindow, m_main.get(), [main = m_main.get()] { main->setEnabled(true); });
    connect(m_writing.get(), &WritingWindow::closed, this, &StartupSequence::onWritingWindowClosed);
    return m_writing.get();
}

void StartupSequence::onWritingWindowClosed()
{
    // Called from the window's own close event: it is freed once that is done.
    finishWritingWindow(false);
    if (m_main)
        m_main->setEnabled(true);
}

void StartupSequence::openSync()
{
    // The window merges through the writing window, which writes the databases: it comes back first
    // when it was closed.
    if (!m_writing)
        reopenWritingWindow();
    if (m_writing)
        m_writing->openSync();
}

void StartupSequence::reopenWritingWindow()
{
    if (m_shutDown || m_writing || !m_book->isOpen())
        return;
    // The main window stays enabled: the author may switch between both windows.
    if (!createWritingWindow())
        return;
    m_writing->showMaximized();
    m_writing->activateWindow();
}

} // namespace aurvane
