#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

namespace aurvane {

// A command of `window` named `caption` (its object name too), reached by `keys` anywhere in that
// window; listed in `menu` when one is given.
QAction *addWindowCommand(QWidget *window, const QString &caption, const QList<QKeySequence> &keys,
                          QMenuBar *menu = nullptr);

} // namespace aurvane
