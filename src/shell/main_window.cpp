#include "shell/main_window.h"

#include "storage/data_paths.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

namespace aurvane {

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("主窗口"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    setFixedSize(900, 590);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    QPalette texture = palette();
    const QPixmap tile(QStringLiteral(":/images/texture.jpg"));
    texture.setBrush(QPalette::Window, tile.isNull() ? QBrush(QColor(214, 178, 92)) : QBrush(tile));
    setPalette(texture);
    setAutoFillBackground(true);
}

void MainWindow::setWritingWindow(QWidget *writingWindow)
{
    m_writingWindow = writingWindow;
}

void MainWindow::setExitBackup(std::function<void(QWidget *)> backup)
{
    m_exitBackup = std::move(backup);
}

void MainWindow::createFolderSetOnce()
{
    if (m_folderSetCreated)
        return;
    m_folderSetCreated = true;
    paths::createFolderSet();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    runExitStep();
    event->accept();
}

void MainWindow::runExitStep()
{
    if (m_exitStepDone)
        return;
    m_exitStepDone = true;
    if (m_exitBackup)
        m_exitBackup(this);
    // A hidden writing window goes with the program; a visible one too, so its last typing and the
    // removal of deleted chapters are not lost.
    if (m_writingWindow)
        delete m_writingWindow.data();
}

} // namespace aurvane
