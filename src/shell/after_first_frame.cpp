/*
 * Holds work back until a window's first expose: an event filter on the native window and a
 * fallback timer both lead to the same run, and whichever arrives first takes the work.
 */
#include "shell/after_first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace aurvane {
namespace {
constexpr int kLatestMs = 2000;

class FirstFrameWait : public QObject
{
public:
    FirstFrameWait(QWindow *window, QObject *context, std::function<void()> work)
        : QObject(context)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, &FirstFrameWait::run);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The expose paints the window before the event loop comes back: the work is posted behind it.
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, this, &FirstFrameWait::run);
        return false;
    }

private:
    void run()
    {
        // Later exposes and the timer may still call in; an emptied m_work turns them away, so the
        // work runs once.
        if (!m_work)
            return;
        // A local copy, because the work may destroy the context and, as its child, this object.
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> m_work;
};
} // namespace

void afterFirstFrame(QWidget *window, QObject *context, std::function<void()> work)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    new FirstFrameWait(handle, context, std::move(work));
}

} // namespace aurvane
