// The media module (libaurvane_media.so): the player behind MiniPlayer on Qt Multimedia. Built apart
// from the program so that the media framework, the sound server's client and the codecs it links
// are loaded with the first player, never at start-up.
#include "pages/media_playback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace aurvane {
namespace {

class QtMediaPlayback final : public MediaPlayback
{
public:
    QtMediaPlayback(QObject *owner, Events events)
        : m_player(new QMediaPlayer(owner))
        , m_audio(new QAudioOutput(owner))
        , m_events(std::move(events))
    {
        m_player->setAudioOutput(m_audio);
        QObject::connect(m_player, &QMediaPlayer::durationChanged, m_player,
                         [this](qint64 duration) { m_events.durationChanged(duration); });
        QObject::connect(m_player, &QMediaPlayer::positionChanged, m_player,
                         [this](qint64 position) { m_events.positionChanged(position); });
        QObject::connect(m_player, &QMediaPlayer::playbackStateChanged, m_player, [this] { m_events.stateChanged(); });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player, [this] { m_events.failed(); });
    }
    ~QtMediaPlayback() override
    {
        m_player->disconnect(); // a player stopping as it goes reports to nobody
        delete m_player;
        delete m_audio;
    }

    void open(const QString &path) override { m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path)); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void seek(qint64 ms) override { m_player->setPosition(ms); }
    void setVolume(float volume) override { m_audio->setVolume(volume); }

    State state() const override
    {
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState:
            return State::Playing;
        case QMediaPlayer::PausedState:
            return State::Paused;
        case QMediaPlayer::StoppedState:
            break;
        }
        return State::Stopped;
    }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    QString errorText() const override { return m_player->errorString(); }

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    Events m_events;
};

} // namespace
} // namespace aurvane

extern "C" Q_DECL_EXPORT aurvane::MediaPlayback *aurvaneCreateMediaPlayback(QObject *owner,
                                                                             aurvane::MediaPlayback::Events events)
{
    return new aurvane::QtMediaPlayback(owner, std::move(events));
}
static_assert(std::is_same_v<decltype(&aurvaneCreateMediaPlayback), aurvane::CreateMediaPlayback>);
