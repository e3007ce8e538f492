#include "pages/mini_player.h"

#include "widgets/pixel_font.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace aurvane {

namespace {

QString clockText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QToolButton *barButton(QWidget *parent, const QString &tip, const QRect &bounds)
{
    auto *button = new QToolButton(parent);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setGeometry(bounds);
    return button;
}

} // namespace

MiniPlayer::MiniPlayer(QWidget *parent)
    : QWidget(parent)
    , m_play(barButton(this, QStringLiteral("播放"), QRect(0, 1, 22, 22)))
    , m_stop(barButton(this, QStringLiteral("停止"), QRect(23, 1, 22, 22)))
    , m_position(new QSlider(Qt::Horizontal, this))
    , m_volume(new QSlider(Qt::Horizontal, this))
    , m_status(new QLabel(this))
{
    m_position->setGeometry(48, 2, 134, 20);
    m_position->setToolTip(QStringLiteral("播放进度"));
    m_position->setRange(0, 0);

    m_speaker = new QLabel(this);
    m_speaker->setGeometry(3, 28, 16, 16);
    m_volume->setGeometry(21, 26, 62, 20);
    m_volume->setRange(0, 100);
    m_volume->setValue(80);
    m_volume->setToolTip(QStringLiteral("音量"));

    m_status->setGeometry(86, 26, 98, 20);
    m_status->setFont(pixelFont(11));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_failed)
            setFile(m_file); // try the file again: it may be back
        else if (m_player && m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else if (m_player && !m_file.isEmpty())
            m_player->play();
    });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_player)
            m_player->stop();
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        if (m_audio)
            m_audio->setVolume(float(value) / 100.0f);
    });
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        if (m_player)
            m_player->setPosition(m_position->value());
    });
    showTime();
}

QMediaPlayer *MiniPlayer::mediaPlayer()
{
    if (m_player)
        return m_player;
    // The media framework (GStreamer and its plugins, the sound server) loads with the first player:
    // when the music page is first shown or a song is first played, not at every start.
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_audio->setVolume(float(m_volume->value()) / 100.0f);
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        m_position->setRange(0, int(duration));
        showTime();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (!m_position->isSliderDown())
            m_position->setValue(int(position));
        showTime();
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MiniPlayer::updatePlayButton);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &MiniPlayer::showError);
    return m_player;
}

void MiniPlayer::showEvent(QShowEvent *event)
{
    // The style's media icons are looked up in the icon theme, which is slow: the player pays for it
    // when it is first seen, not the program's start.
    if (!m_iconsShown) {
        m_iconsShown = true;
        m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
        m_speaker->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
        updatePlayButton();
    }
    mediaPlayer();
    QWidget::showEvent(event);
}

void MiniPlayer::setFile(const QString &path)
{
    m_file = path;
    m_failed = false;
    m_status->setToolTip(path);
    QMediaPlayer *player = mediaPlayer();
    player->stop();
    m_position->setRange(0, 0);
    player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    if (!m_failed && !path.isEmpty())
        player->play();
    showTime();
}

QString MiniPlayer::statusText() const
{
    return m_status->text();
}

void MiniPlayer::showTime()
{
    if (m_failed)
        return;
    m_status->setPalette(palette());
    m_status->setText(m_player ? clockText(m_player->position()) + u'/' + clockText(m_player->duration())
                               : clockText(0) + u'/' + clockText(0));
}

void MiniPlayer::showError()
{
    // A missing or unreadable song is reported here, in the bar; the program goes on.
    m_failed = true;
    QPalette p = m_status->palette();
    p.setColor(QPalette::WindowText, QColor(200, 0, 0));
    m_status->setPalette(p);
    m_status->setText(QStringLiteral("无法播放"));
    m_status->setToolTip(m_file + u'\n' + m_player->errorString());
    updatePlayButton();
}

void MiniPlayer::updatePlayButton()
{
    const bool playing = !m_failed && m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
}

} // namespace aurvane
