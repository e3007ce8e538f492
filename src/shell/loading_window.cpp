/*
 * Shows a frameless, application-modal window whose progress bar runs on a timer alone and
 * measures no loading work. The constructor builds the window and starts the timer; each tick
 * while the window is visible moves the bar one step. At the end tick() stops the timer, emits
 * finished() and closes the window, which then deletes itself.
 */
#include "shell/loading_window.h"

#include "widgets/bundled_assets.h"
#include "widgets/transparent_label.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace aurvane {
namespace {
constexpr int kTickMs = 1; // the platform's shortest timer period
constexpr int kBarEnd = 50;
} // namespace

LoadingWindow::LoadingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    registerBundledAssets();
    setObjectName(QStringLiteral("载入窗口"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(458, 253);
    // On a 1920 x 1080 screen at the origin, (959, 539) less (228, 126) puts the window's corner
    // at (731, 413).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    auto *panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("背景"));
    panel->setGeometry(0, 0, 458, 253);
    panel->setPixmap(QPixmap(QStringLiteral(":/images/loading.gif")));

    auto *caption = new TransparentLabel(QStringLiteral("Aurvane资源载入中……"), this);
    caption->setObjectName(QStringLiteral("透明标签1"));
    caption->setGeometry(131, 101, 195, 32);
    QFont font(QStringLiteral("华文宋体"));
    font.setPixelSize(20);
    caption->setFont(font);
    caption->setTextColor(Qt::black);
    caption->shrinkFontToFit();

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("进度条1"));
    m_bar->setGeometry(25, 154, 408, 16);
    m_bar->setRange(0, kBarEnd);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setValue(m_bar->value() + 1); // the creation step

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("时钟1"));
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &LoadingWindow::tick);
    m_timer->start();
}

int LoadingWindow::position() const
{
    return m_bar->value();
}

void LoadingWindow::tick()
{
    ++m_ticks;
    // While hidden the bar stands still, so finished() waits until 49 ticks have found the window
    // visible (from 1 to 50).
    if (isVisible())
        m_bar->setValue(m_bar->value() + 1);
    if (m_bar->value() == kBarEnd) {
        // Stopped before the signal: a slot that runs an event loop would otherwise let tick()
        // find the full bar and emit again.
        m_timer->stop();
        Q_EMIT finished();
        close(); // destroyed through WA_DeleteOnClose
    }
}

} // namespace aurvane
