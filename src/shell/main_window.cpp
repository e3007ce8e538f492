#include "shell/main_window.h"

#include "pages/browser_view.h"
#include "pages/chapter_viewer_page.h"
#include "pages/home_page.h"
#include "pages/information_page.h"
#include "pages/music_page.h"
#include "pages/research_page.h"
#include "shell/sight_watcher.h"
#include "storage/data_paths.h"
#include "widgets/bundled_assets.h"
#include "widgets/picture_button.h"
#include "widgets/pixel_font.h"
#include "widgets/transparent_label.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace aurvane {

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
    registerBundledAssets();
    setObjectName(QStringLiteral("主窗口"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    // Not a fixed size: the tray icon toggles the window between normal and maximised.
    resize(900, 590);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    applyGoldenTexture(this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("选择夹1"));
    m_pages->setGeometry(-2, 103, 904, 488);
    // Navigation is by the picture buttons alone: no page headers, no pane, the texture shows through.
    m_pages->setDocumentMode(true);
    m_pages->tabBar()->hide();
    m_home = new HomePage;
    m_chapters = new ChapterViewerPage;
    m_music = new MusicPage;
    // In the order of Page: a page's tab index is its number there.
    const QList<QWidget *> pages{m_home, m_chapters, m_music, new ResearchPage, new InformationPage};
    for (int i = 0; i < pages.size(); ++i)
        m_pages->addTab(pages.at(i), QString::number(i + 1));
    m_pages->setCurrentIndex(int(Page::Home));

    struct PageButton {
        const char16_t *name;
        const char16_t *picture;
        Page page;
    };
    static constexpr PageButton pageButtons[] = {
        {u"图形按钮1", u"page_write", Page::Home},
        {u"图形按钮2", u"page_chapters", Page::Chapters},
        {u"图形按钮3", u"page_music", Page::Music},
        {u"图形按钮4", u"page_web", Page::Research},
        {u"图形按钮5", u"page_help", Page::Information},
    };
    for (const PageButton &entry : pageButtons) {
        const int column = int(entry.page);
        PictureButton *button = addPictureButton(QString::fromUtf16(entry.name), QString::fromUtf16(entry.picture),
                                                 QRect(92 + 162 * column, 16, 70, 70), true);
        connect(button, &PictureButton::clicked, this, [this, page = entry.page] { showPage(page); });
    }
    connect(addPictureButton(QStringLiteral("图形按钮8"), QStringLiteral("disc_minimise"), {827, 9, 20, 20}, false),
            &PictureButton::clicked, this, &MainWindow::minimiseToTray);
    connect(addPictureButton(QStringLiteral("图形按钮9"), QStringLiteral("disc_close"), {857, 31, 20, 20}, false),
            &PictureButton::clicked, this, &MainWindow::close);
    connect(m_home, &HomePage::startWritingClicked, this, &MainWindow::startWriting);
    connect(m_home, &HomePage::syncClicked, this, &MainWindow::syncWanted);

    m_banner = new TransparentLabel(QStringLiteral("Inkwold：Aurvane特别纪念版！   主程序版本：1.0.1.0"), this);
    m_banner->setObjectName(QStringLiteral("透明标签1"));
    m_banner->setGeometry(298, 570, 304, 16);
    m_banner->setFont(pixelFont(12));
    m_banner->setTextColor(Qt::black);
    m_banner->raise(); // readable above every page

    // Minimised, hidden or under the maximised writing window, nobody sees the flicker: it pauses, and
    // goes on with the next colours of its sequence when the window shows again.
    m_sight = new SightWatcher(this);
    connect(m_sight, &SightWatcher::canBeSeenChanged, this, &MainWindow::updateFlicker);
}

PictureButton *MainWindow::addPictureButton(const QString &name, const QString &picture, const QRect &bounds, bool hand)
{
    const QString base = QStringLiteral(":/images/") + picture;
    auto *button = new PictureButton(base + u".gif", base + u"_hot.gif", this);
    button->setObjectName(name);
    button->setGeometry(bounds);
    button->setHandCursor(hand);
    return button;
}

void MainWindow::setWritingWindow(QWidget *writingWindow)
{
    m_writingWindow = writingWindow;
    m_sight->setCoveringWindow(writingWindow);
}

void MainWindow::createFolderSetOnce()
{
    if (m_folderSetCreated)
        return;
    m_folderSetCreated = true;
    paths::createFolderSet();
}

void MainWindow::showPage(Page page)
{
    m_pages->setCurrentIndex(int(page));
    // The colour flicker runs while the home page is shown (and can be seen).
    QTimer *flicker = m_home->flickerTimer();
    if (page == Page::Home) {
        flicker->setInterval(HomePage::kFlickerPeriodMs);
        if (m_sight->canBeSeen())
            flicker->start();
        else
            flicker->stop();
    } else {
        flicker->setInterval(0);
        flicker->stop();
    }
    if (page == Page::Chapters)
        m_chapters->loadChapterList();
    else if (page == Page::Music)
        m_music->loadSongList();
}

MainWindow::Page MainWindow::currentPage() const
{
    return Page(m_pages->currentIndex());
}

void MainWindow::updateFlicker()
{
    if (currentPage() != Page::Home)
        return;
    QTimer *flicker = m_home->flickerTimer();
    if (!m_sight->canBeSeen())
        flicker->stop();
    else if (!flicker->isActive())
        flicker->start();
}

void MainWindow::startWriting()
{
    if (m_writingWindow)
        m_writingWindow->setVisible(true);
    else
        Q_EMIT writingWindowWanted();
}

void MainWindow::minimiseToTray()
{
    if (m_trayAvailable()) {
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(this);
            m_tray->setObjectName(QStringLiteral("托盘图标"));
            connect(m_tray, &QSystemTrayIcon::activated, this, &MainWindow::onTrayActivated);
        }
        // Setting it again replaces the picture of the one icon; it never adds a second.
        m_tray->setIcon(windowIcon());
        m_tray->show();
    }
    setWindowState((windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) | Qt::WindowMinimized);
}

int MainWindow::trayOperationCode(QSystemTrayIcon::ActivationReason reason)
{
    // A plain click on the icon is code 1, the one action acted on.
    switch (reason) {
    case QSystemTrayIcon::Trigger: return 1;
    case QSystemTrayIcon::Context: return 2;
    case QSystemTrayIcon::DoubleClick: return 3;
    case QSystemTrayIcon::MiddleClick: return 4;
    case QSystemTrayIcon::Unknown: break;
    }
    return 0;
}

void MainWindow::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    handleTrayCode(trayOperationCode(reason));
}

void MainWindow::handleTrayCode(int code)
{
    if (code != 1)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        showNormal();
        activateWindow();
    } else {
        showMaximized();
    }
}

void MainWindow::prepareBrowsers()
{
    m_browsersPrepared = true;
    const QList<BrowserView *> browsers = findChildren<BrowserView *>();
    for (BrowserView *browser : browsers)
        browser->createEngine();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The browsers cost hundreds of milliseconds to create: that happens the first time the author
    // comes back from the writing window (the main window is enabled again), not while typing.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !m_browsersPrepared) {
        m_browsersPrepared = true;
        QTimer::singleShot(0, this, &MainWindow::prepareBrowsers);
    }
    QWidget::changeEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // The window has no title bar: it is dragged by its background.
    if (event->button() == Qt::LeftButton && !(windowState() & Qt::WindowMaximized)) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT closing();
    event->accept();
}

} // namespace aurvane
