#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace aurvane {

// Tells whether the author can see a window: it is shown, not minimised, and not lying under another
// window of the program that covers it whole (the maximised writing window). Decorations that only
// please the eye pause while it cannot be seen.
class SightWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SightWatcher(QWidget *window);

    // The window that may lie on top of the watched one; replaces the one given before.
    void setCoveringWindow(QWidget *cover);
    bool canBeSeen() const { return m_seen; }

Q_SIGNALS:
    void canBeSeenChanged(bool seen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isCovered() const;
    void reevaluate();

    QWidget *m_window;
    QPointer<QWidget> m_cover;
    bool m_coverOnTop = false; // the cover was shown or activated after the watched window was activated
    bool m_seen = true;
};

} // namespace aurvane
