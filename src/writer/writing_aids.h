#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QWidget;

namespace aurvane {

class AutoSaveTimer;

// The keyboard commands and writing aids of the writing window: the hidden menu `菜单` with its
// shortcuts, the keys of `内容` and `名称`, the paragraph indent, the chapter-complete group, the live
// count, the detailed statistics and the auto-save.
class WritingAids : public QObject
{
    Q_OBJECT
public:
    WritingAids(QWidget *window, QPlainTextEdit *content, QLineEdit *name, QLabel *countLabel);

    AutoSaveTimer *autoSave() const { return m_autoSaveTimer; }

Q_SIGNALS:
    // F11 or "章节目录查看": the window applies its wide-list layout.
    void wideListRequested();
    // Esc: the window hides itself and gives the main window back.
    void hideRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addMenuItem(const QString &caption, const QKeySequence &shortcut);
    bool contentKeyPress(QKeyEvent *event);
    void contentKeyRelease(QKeyEvent *event);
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
    QAction *m_autoSave;
    AutoSaveTimer *m_autoSaveTimer;
    // Set by a press that reached `内容`; only its release adds the paragraph indent or hides the window.
    bool m_enterPressed = false;
    bool m_escapePressed = false;
};

} // namespace aurvane
