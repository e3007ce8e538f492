#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTimer;

namespace aurvane {

class DayPanel;
class PictureButton;
class TransparentLabel;

// The main window's home page: the logo, the product name and edition in flickering colours, and the
// "开始码字" button, with "云同步…" beside it.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    // Draws a random integer from `low` to `high`, both included.
    using RandomDraw = std::function<int(int low, int high)>;

    explicit HomePage(QWidget *parent = nullptr);

    // The decoration timer: runs every 90 ms while this page is shown.
    QTimer *flickerTimer() const { return m_timer; }
    // The colour flicker's period while the page can be seen.
    static constexpr int kFlickerPeriodMs = 90;
    // One tick of the colour flicker.
    void flicker();
    void setRandomDraw(RandomDraw draw) { m_draw = std::move(draw); }
    // The 日更 panel below the page's controls; hidden until the daily figures are up.
    DayPanel *dayPanel() const { return m_dayPanel; }

Q_SIGNALS:
    void startWritingClicked();
    // "云同步…": where the novel syncs to.
    void syncClicked();

private:
    RandomDraw m_draw;
    PictureButton *m_logo;
    TransparentLabel *m_name;
    TransparentLabel *m_edition;
    PictureButton *m_start;
    QPushButton *m_sync;
    QTimer *m_timer;
    DayPanel *m_dayPanel;
};

} // namespace aurvane
