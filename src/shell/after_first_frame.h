#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace aurvane {

// Runs `work` on `context`'s thread right after the shown `window` has drawn its first frame (its first
// expose), so work that blocks for a while does not keep a new window blank; at the latest after two
// seconds (a window the system never exposes, a minimised start). Nothing runs once `context` is gone.
void afterFirstFrame(QWidget *window, QObject *context, std::function<void()> work);

} // namespace aurvane
