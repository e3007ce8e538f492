#pragma once

#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class QTabWidget;

namespace aurvane {

class ChapterViewerPage;
class HomePage;
class MusicPage;
class PictureButton;
class SightWatcher;
class TransparentLabel;

// The borderless main window `主窗口`: five pages behind picture buttons, its own minimise-to-tray and
// close buttons. Closing it ends the program: its owner hears closing() and shuts the run down.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // The writing window that "开始码字" shows (not owned; null once it was closed).
    void setWritingWindow(QWidget *writingWindow);
    QWidget *writingWindow() const { return m_writingWindow; }

    // Creates the program's folders the first time it is called. Start-up calls it once the chapter
    // database has opened, so a program that cannot start leaves no folders behind.
    void createFolderSetOnce();
    bool folderSetCreated() const { return m_folderSetCreated; }

    // The pages behind the picture buttons 图形按钮1 … 图形按钮5, in that order.
    enum class Page { Home, Chapters, Music, Research, Information };
    // The page buttons' action: the page, the decoration timer, and the page's list reload.
    void showPage(Page page);
    Page currentPage() const;
    // "开始码字": shows the writing window, nothing else; asks for a new one when it was closed.
    void startWriting();
    // Puts the icon into the notification area (once) and minimises; without a notification area the
    // window only minimises.
    void minimiseToTray();
    // Acts on a tray action given as the operation code (1 = the icon's trigger); others are ignored.
    void handleTrayCode(int code);
    static int trayOperationCode(QSystemTrayIcon::ActivationReason reason);
    // Creates the three embedded browsers now, each opening its stored address.
    void prepareBrowsers();

    QSystemTrayIcon *trayIcon() const { return m_tray; }
    HomePage *homePage() const { return m_home; }
    ChapterViewerPage *chapterViewerPage() const { return m_chapters; }
    MusicPage *musicPage() const { return m_music; }
    // Tests stand in for the platform's answer to "is there a notification area".
    void setTrayAvailability(std::function<bool()> available) { m_trayAvailable = std::move(available); }

public Q_SLOTS:
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);

Q_SIGNALS:
    // "开始码字" while there is no writing window (it was closed through its close box).
    void writingWindowWanted();
    // "云同步…" on the home page.
    void syncWanted();
    // The window is closing (图形按钮9 or any other way): the program ends.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The colour flicker runs while the home page is current and the author can see the window.
    void updateFlicker();
    PictureButton *addPictureButton(const QString &name, const QString &picture, const QRect &bounds, bool hand);

    QPointer<QWidget> m_writingWindow;
    std::function<bool()> m_trayAvailable;
    bool m_folderSetCreated = false;
    bool m_browsersPrepared = false;

    QTabWidget *m_pages = nullptr;
    HomePage *m_home = nullptr;
    ChapterViewerPage *m_chapters = nullptr;
    MusicPage *m_music = nullptr;
    TransparentLabel *m_banner = nullptr;
    SightWatcher *m_sight = nullptr;
    QSystemTrayIcon *m_tray = nullptr;

    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace aurvane
