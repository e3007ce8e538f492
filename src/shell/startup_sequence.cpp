#include "shell/startup_sequence.h"

#include "platform/gui/message_box.h"
#include "shell/day_figures_hookup.h"
#include "shell/exit_backup_step.h"
#include "shell/loading_window.h"
#include "shell/main_window.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "pages/day_panel.h"
#include "pages/home_page.h"
#include "storage/time_machine.h"
#include "writer/model/live_count.h"
#include "writer/writing_window.h"

#include <QTimer>

namespace aurvane {

StartupSequence::StartupSequence(QObject *parent)
    : QObject(parent)
    , m_book(std::make_unique<ChapterBook>())
    , m_machine(std::make_unique<TimeMachine>(systemNow, [](QStringView text) { return qint64(liveCount(text)); }))
{
}

StartupSequence::~StartupSequence()
{
    delete m_writing.data();
    delete m_main.data();
}

void StartupSequence::start()
{
    m_main = new MainWindow;
    m_main->setExitBackup([this](QWidget *parent) { runExitBackupWithVersion(parent); });
    connect(m_main, &QObject::destroyed, this, &StartupSequence::finished);
    m_main->show();

    m_loading = new LoadingWindow;
    connect(m_loading, &QObject::destroyed, this, &StartupSequence::openDatabaseAndWrite);
    m_loading->show();
}

void StartupSequence::openDatabaseAndWrite()
{
    if (!m_main)
        return;
    const Result<> opened = m_book->open(paths::chapterDatabase());
    if (!opened) {
        showMessage(m_main, opened.message(), MessageStyle::Exclamation, QStringLiteral("错误"));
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
    const Result<> days = m_days->start(&m_machine->database());
    m_daysStarted = days.ok();

    if (!createWritingWindow())
        return;
    if (days)
        m_days->showOn(m_main->homePage()->dayPanel(), m_main);
    else
        m_main->homePage()->dayPanel()->showUnavailable(days.message());
    connect(m_main, &MainWindow::writingWindowWanted, this, &StartupSequence::reopenWritingWindow);
    m_main->setEnabled(false);
    m_writing->showMaximized();
    m_writing->activateWindow();
    Q_EMIT writingWindowReady();
    QTimer::singleShot(0, this, [this, companionMessage] {
        if (!companionMessage.isEmpty() && m_writing)
            showNotice(m_writing, companionMessage, QStringLiteral("历史版本"));
        dailyCare();
        Q_EMIT settled();
    });
}

void StartupSequence::dailyCare()
{
    if (!m_writing)
        return;
    // Off the start-up path: the window is up and the first chapter loaded.
    m_writing->updateChapter();
    runDailyCare(*m_book, *m_machine, m_writing->selectedRow(), QDateTime::currentDateTime());
}

void StartupSequence::runExitBackupWithVersion(QWidget *parent)
{
    // The backup holds the chapter as the author leaves it, and its version.
    if (m_writing) {
        m_writing->updateChapter();
        m_writing->takeVersion(VersionReason::LeftChapter);
    }
    runExitBackupStep(parent);
}

WritingWindow *StartupSequence::createWritingWindow()
{
    m_writing = new WritingWindow(m_book.get());
    m_writing->setTimeMachine(m_machine.get());
    if (m_daysStarted)
        m_writing->setDayRecorder(m_days->recorder());
    if (!m_writing->loadChapters())
        return nullptr;
    m_main->setWritingWindow(m_writing);
    connect(m_writing, &WritingWindow::leftForMainWindow, m_main, [main = m_main] { main->setEnabled(true); });
    connect(m_writing, &QObject::destroyed, m_main, [main = m_main] { main->setEnabled(true); });
    return m_writing;
}

void StartupSequence::reopenWritingWindow()
{
    if (!m_main || m_writing || !m_book->isOpen())
        return;
    // The main window stays enabled: the author may switch between both windows.
    if (!createWritingWindow())
        return;
    m_writing->showMaximized();
    m_writing->activateWindow();
}

} // namespace aurvane
