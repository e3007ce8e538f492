/*
 * Builds one window-wide command; the action is also added to the window itself, so its shortcuts
 * work with no menu given or with a hidden one.
 */
#include "writer/search/window_command.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

namespace aurvane {

QAction *addWindowCommand(QWidget *window, const QString &caption, const QList<QKeySequence> &keys, QMenuBar *menu)
{
    QAction *action = menu ? menu->addAction(caption) : new QAction(caption, window);
    action->setObjectName(caption);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace aurvane
