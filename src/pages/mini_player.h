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

    QMediaPlayer *mediaPlayer() const { return m_player; }
    // The bar's status text: the elapsed and total time, or why the file cannot be played.
    QString statusText() const;

private:
    void showTime();
    void showError();
    void updatePlayButton();

    QString m_file;
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QToolButton *m_play;
    QToolButton *m_stop;
    QSlider *m_position;
    QSlider *m_volume;
    QLabel *m_status;
    bool m_failed = false;
};

} // namespace aurvane
