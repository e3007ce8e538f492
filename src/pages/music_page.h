#pragma once

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace aurvane {

class BrowserView;
class MiniPlayer;

// The main window's music page: the online music player page and a small local MP3 player whose songs
// are remembered in the song list file.
class MusicPage : public QWidget
{
    Q_OBJECT
public:
    // Asks the author for a file; returns its full path, or an empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;

    explicit MusicPage(QWidget *parent = nullptr);

    // Rebuilds the song list from the song list file (the hidden "读取列表" button's action).
    void loadSongList();
    // Tests answer the file dialog themselves.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    static QString fileFilter();

private:
    void addSong();
    void showSong();
    void playSong();

    FileChooser m_chooseFile;
    BrowserView *m_browser;
    QPushButton *m_load;
    QGroupBox *m_group;
    QToolButton *m_open;
    QLabel *m_current;
    MiniPlayer *m_player;
    QListWidget *m_list;
};

} // namespace aurvane
