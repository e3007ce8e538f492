#include "shell/startup_sequence.h"

#include "platform/gui/message_box.h"
#include "shell/exit_backup_step.h"
#include "shell/loading_window.h"
#include "shell/main_window.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "writer/writing_window.h"

namespace aurvane {

StartupSequence::StartupSequence(QObject *parent)
    : QObject(parent)
    , m_book(std::make_unique<ChapterBook>())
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
    m_main->setExitBackup(&runExitBackupStep);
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

    m_writing = new WritingWindow(m_book.get());
    if (!m_writing->loadChapters())
        return;
    m_main->setWritingWindow(m_writing);
    connect(m_writing, &WritingWindow::leftForMainWindow, m_main, [main = m_main] { main->setEnabled(true); });
    connect(m_writing, &QObject::destroyed, m_main, [main = m_main] { main->setEnabled(true); });
    m_main->setEnabled(false);
    m_writing->showMaximized();
    m_writing->activateWindow();
    Q_EMIT writingWindowReady();
}

} // namespace aurvane
