#pragma once

#include <QWidget>

namespace aurvane {

// A vertical bar the author drags left and right; it only proposes positions, the window places it.
class SplitterBar : public QWidget
{
    Q_OBJECT
public:
    explicit SplitterBar(QWidget *parent = nullptr);

Q_SIGNALS:
    // The left edge, in the parent's client coordinates, that the drag asks for.
    void positionProposed(int left);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_grabOffset = -1; // where inside the bar the drag started; -1 while not dragging
};

} // namespace aurvane
