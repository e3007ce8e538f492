#pragma once

#include <QObject>
#include <QPixmap>

class QWidget;

namespace aurvane {

// Paints a window's background tiled with one small picture, as a texture brush would, but by
// copying from a block of ready-made tiles. Qt's raster engine splits every texture fill taller than
// about 96 lines over its thread pool: a repaint of a transparent label on the window (the home
// page's flicker, 11 times a second) woke two threads to fill the background beneath it.
class TexturedBackground : public QObject
{
public:
    // Takes over the background of `window` (which must not paint one of its own); the window's
    // palette keeps its texture brush for children that fill with it.
    TexturedBackground(QWidget *window, const QPixmap &tile);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QPixmap m_block; // whole tiles, aligned with the window's top left corner as the brush is
};

} // namespace aurvane
