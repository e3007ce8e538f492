#pragma once

#include <QWidget>

class QProgressBar;
class QTimer;

namespace aurvane {

// The loading window `载入窗口`: a golden panel whose bar runs to the end and then closes it.
class LoadingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWindow(QWidget *parent = nullptr);
    int position() const;
    int ticks() const { return m_ticks; }

Q_SIGNALS:
    // The bar has run to the end; the window closes itself right after.
    void finished();

private:
    void tick();

    QProgressBar *m_bar;
    QTimer *m_timer;
    int m_ticks = 0;
};

} // namespace aurvane
