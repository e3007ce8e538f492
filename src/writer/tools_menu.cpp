/*
 * Gathers the window's tools and offers them in two places. addTool creates an action in the menu
 * bar and shares it with the window for its shortcut; showContentMenu lists the same actions, in
 * the order added, below the text box's own items.
 */
#include "writer/tools_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <memory>

namespace aurvane {

ToolsMenu::ToolsMenu(QWidget *window, QMenuBar *menuBar, QPlainTextEdit *content)
    : QObject(window)
    , m_window(window)
    , m_menuBar(menuBar)
    , m_content(content)
{
    setObjectName(QStringLiteral("工具"));
    content->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(content, &QWidget::customContextMenuRequested, this, &ToolsMenu::showContentMenu);
}

QAction *ToolsMenu::addTool(const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = m_menuBar->addAction(caption);
    action->setObjectName(caption);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    m_window->addAction(action); // the menu bar is hidden; the window keeps the shortcut working
    m_tools.append(action);
    return action;
}

void ToolsMenu::showContentMenu(const QPoint &position)
{
    // The caller owns this menu, so a fresh one is built and freed per request; the tools belong
    // to the menu bar and outlive it.
    std::unique_ptr<QMenu> menu(m_content->createStandardContextMenu(position));
    if (!m_tools.isEmpty()) {
        menu->addSeparator();
        for (QAction *tool : m_tools)
            menu->addAction(tool);
    }
    menu->exec(m_content->viewport()->mapToGlobal(position));
}

} // namespace aurvane
