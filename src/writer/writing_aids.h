#pragma once

#include "writer/writing_keys.h"

#include <QObject>

class QAction;
class QKeySequence;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QWidget;

namespace aurvane {

class AutoSaveTimer;
class CountLabel;
class ToolsMenu;
class ChapterParagraphs;

// The keyboard commands and writing aids of the writing window: the hidden menu `菜单` with its
// shortcuts, the commands the keys of `内容` and `名称` ask for (the keys themselves are in
// writing_keys.cpp), the paragraph indent, the chapter-complete group, the live count, the detailed
// statistics and the auto-save.
class WritingAids : public QObject
{
    Q_OBJECT
public:
    WritingAids(QWidget *window, QPlainTextEdit *content, ChapterParagraphs *paragraphs, QLineEdit *name,
                QListWidget *list, CountLabel *countLabel);

    AutoSaveTimer *autoSave() const { return m_autoSaveTimer; }
    // Where the novel-wide tools add their commands.
    ToolsMenu *tools() const { return m_tools; }

Q_SIGNALS:
    // F11 or "章节目录查看": the window applies its wide-list layout.
    void wideListRequested();
    // Esc: the window hides itself and gives the main window back.
    void hideRequested();
    // F9 or "F9历史版本": the window opens 历史版本.
    void historyRequested();
    // F12 is about to replace the text with its half-width form.
    void aboutToConvertToHalfWidth();

private:
    QAction *addMenuItem(const QString &caption, const QKeySequence &shortcut);
    void run(WritingCommand command);
    void showStatistics();
    // Writes the half-width form back when it differs; returns the text as it now stands.
    QString convertToHalfWidth();
    void addParagraph();

    QWidget *m_window;
    QPlainTextEdit *m_content;
    QLineEdit *m_name;
    QMenuBar *m_menuBar;
    QAction *m_chapterComplete;
    QAction *m_statistics;
    QAction *m_wideList;
    QAction *m_history;
    QAction *m_autoSave;
    AutoSaveTimer *m_autoSaveTimer;
    ToolsMenu *m_tools;
};

} // namespace aurvane
