#pragma once

#include <QList>
#include <QObject>

class QAction;
class QKeySequence;
class QMenuBar;
class QPlainTextEdit;
class QPoint;
class QWidget;

namespace aurvane {

// The writing window's tools for the whole novel (全文搜索, 一键排版, 导出作品 …). Each is one action:
// its shortcut works anywhere in the window, the hidden menu `菜单` carries it like its other items,
// and `内容`'s right-click menu lists it below the box's own items, where the author can see it.
class ToolsMenu : public QObject
{
    Q_OBJECT
public:
    ToolsMenu(QWidget *window, QMenuBar *menuBar, QPlainTextEdit *content);

    // A new tool, in the order added; its object name is its caption.
    QAction *addTool(const QString &caption, const QKeySequence &shortcut);
    QList<QAction *> tools() const { return m_tools; }

private:
    void showContentMenu(const QPoint &position);

    QWidget *m_window;
    QMenuBar *m_menuBar;
    QPlainTextEdit *m_content;
    QList<QAction *> m_tools;
};

} // namespace aurvane
