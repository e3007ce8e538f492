/*
 * Filters the events of two windows to work out whether the watched one can be seen, and signals
 * only when the answer changes. Stacking order is noted as events arrive; the rest is read from
 * the windows in reevaluate().
 */
#include "shell/sight_watcher.h"

#include <QEvent>
#include <QWidget>

namespace aurvane {

SightWatcher::SightWatcher(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

void SightWatcher::setCoveringWindow(QWidget *cover)
{
    if (m_cover)
        m_cover->removeEventFilter(this);
    m_cover = cover;
    // A cover already on screen sent its Show event before the filter was there, so it is taken to
    // lie on top.
    m_coverOnTop = cover && cover->isVisible();
    if (cover)
        cover->installEventFilter(this);
    reevaluate();
}

bool SightWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::Show:
        // The window shown or activated last lies on top of the other.
        if (watched == m_cover)
            m_coverOnTop = true;
        else if (watched == m_window && event->type() == QEvent::WindowActivate)
            m_coverOnTop = false;
        [[fallthrough]];
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // Looked at once the event is through: the window's state then says what the event did.
        QMetaObject::invokeMethod(this, &SightWatcher::reevaluate, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool SightWatcher::isCovered() const
{
    // A cover of 1920x1080 at 0,0 hides a 900x590 window at 510,245, but not at 1500,245, where
    // part sticks out.
    return m_cover && m_coverOnTop && m_cover->isVisible() && !m_cover->isMinimized()
           && m_cover->frameGeometry().contains(m_window->frameGeometry());
}

void SightWatcher::reevaluate()
{
    const bool seen = m_window->isVisible() && !m_window->isMinimized() && !isCovered();
    if (seen == m_seen)
        return;
    // Stored before the signal, because MainWindow::updateFlicker() asks canBeSeen() again.
    m_seen = seen;
    Q_EMIT canBeSeenChanged(seen);
}

} // namespace aurvane
