#pragma once

#include <QString>
#include <QWidget>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;

namespace aurvane {

// A compact local audio player bar (play/pause, stop, position, volume); setting its file starts it.
class MiniPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit MiniPlayer(QWidget *parent = nullptr);

    // Opens the file and starts playing it at once, replacing what played before.
    void setFile(const QString &path);
    QString file() const { return m_file; }

    // The player, created on first use.
    QMediaPlayer *mediaPlayer();
    // The bar's status text: the elapsed and total time, or why the file cannot be played.
    QString statusText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTime();
    void showError();
    void updatePlayButton();

    QString m_file;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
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
