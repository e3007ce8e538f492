#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace aurvane {

class MediaPlayback;

// A compact local audio player bar (play/pause, stop, position, volume); setting its file starts it.
class MiniPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit MiniPlayer(QWidget *parent = nullptr);
    ~MiniPlayer() override;

    // Opens the file and starts playing it at once, replacing what played before.
    void setFile(const QString &path);
    QString file() const { return m_file; }

    // The player, created on first use; none where the media module cannot be loaded.
    MediaPlayback *mediaPlayer();
    // The bar's status text: the elapsed and total time, or why the file cannot be played.
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTime();
    void showError(const QString &text, const QString &why);
    void updatePlayButton();

    QString m_file;
    std::unique_ptr<MediaPlayback> m_player;
    QString m_moduleFailure; // why the media module could not be loaded
    QToolButton *m_play;
    QToolButton *m_stop;
    QSlider *m_position;
    QSlider *m_volume;
    QLabel *m_status;
    QLabel *m_speaker;
    bool m_failed = false;
    bool m_iconsShown = false;
};

} // namespace aurvane
