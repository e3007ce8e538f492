#include "pages/mini_player.h"

#include "pages/media_playback.h"
#include "widgets/pixel_font.h"

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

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
        else if (m_player && m_player->state() == MediaPlayback::State::Playing)
            m_player->pause();
        else if (m_player && !m_file.isEmpty())
            m_player->play();
    });
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_player)
            m_player->stop();
    });
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) {
        if (m_player)
            m_player->setVolume(float(value) / 100.0f);
    });
    connect(m_position, &QSlider::sliderReleased, this, [this] {
        if (m_player)
            m_player->seek(m_position->value());
    });
    showTime();
}

MiniPlayer::~MiniPlayer()
{
    m_player.reset(); // its Qt objects are children of the bar: gone while the bar is whole
}

MediaPlayback *MiniPlayer::mediaPlayer()
{
    if (m_player || !m_moduleFailure.isEmpty())
        return m_player.get();
    // The media framework (GStreamer and its plugins, the sound server) loads with the first player:
    // when the music page is first shown or a song is first played, not at every start.
    MediaPlayback::Events events;
    events.durationChanged = [this](qint64 duration) {
        m_position->setRange(0, int(duration));
        showTime();
    };
    events.positionChanged = [this](qint64 position) {
        if (!m_position->isSliderDown())
            m_position->setValue(int(position));
        showTime();
    };
    events.stateChanged = [this] { updatePlayButton(); };
    events.failed = [this] { showError(QStringLiteral("无法播放"), m_player->errorText()); };
    Result<std::unique_ptr<MediaPlayback>> made = createMediaPlayback(this, std::move(events));
    if (!made) {
        m_moduleFailure = made.message();
        showError(QStringLiteral("缺少播放组件"), m_moduleFailure);
        return nullptr;
    }
    m_player = std::move(made).value();
    m_player->setVolume(float(m_volume->value()) / 100.0f);
    return m_player.get();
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
    MediaPlayback *player = mediaPlayer();
    if (!player) {
        showError(QStringLiteral("缺少播放组件"), m_moduleFailure);
        return;
    }
    player->stop();
    m_position->setRange(0, 0);
    player->open(path);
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

void MiniPlayer::showError(const QString &text, const QString &why)
{
    // A missing or unreadable song, or a player that cannot be made, is reported here, in the bar;
    // the program goes on.
    m_failed = true;
    QPalette p = m_status->palette();
    p.setColor(QPalette::WindowText, QColor(200, 0, 0));
    m_status->setPalette(p);
    m_status->setText(text);
    m_status->setToolTip(m_file.isEmpty() ? why : m_file + u'\n' + why);
    updatePlayButton();
}

void MiniPlayer::updatePlayButton()
{
    const bool playing = !m_failed && m_player && m_player->state() == MediaPlayback::State::Playing;
    m_play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
}

} // namespace aurvane
