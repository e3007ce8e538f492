#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace aurvane {

class TimeMachine;

// The window `历史版本`: the selected chapter's versions ("本章历史") and the deleted chapters
// ("回收站"), each with a preview; versions also with a comparison against the current text. It never
// changes a chapter itself: it asks the writing window, which takes the version before a restore.
// Keyboard: the list has the focus, Up/Down select, Enter restores after a confirmation, Ctrl+Tab
// switches tabs, Esc closes.
class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    HistoryWindow(TimeMachine *machine, qint64 recno, const QString &currentText, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }

Q_SIGNALS:
    // "恢复此版本": put this text into the chapter the window was opened on.
    void versionRestoreRequested(const QString &text);
    // "恢复" in the bin, or a chapter of a backup (entry 0): append it as a new chapter.
    void chapterRestoreRequested(const QString &name, const QString &text, qint64 recycleEntry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildVersionsTab();
    QWidget *buildRecycleTab();
    void fillVersions();
    void fillRecycleBin();
    void showVersion();
    void showComparison();
    void showRecycled();
    void restoreVersion();
    void restoreRecycled();
    void copyVersion();
    void switchTab();
    void focusCurrentList();
    void openBackups();

    TimeMachine *m_machine;
    qint64 m_recno;
    QString m_currentText;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_versions = nullptr;
    QPlainTextEdit *m_versionPreview = nullptr;
    QTextEdit *m_comparison = nullptr;
    QPushButton *m_restoreVersion = nullptr;
    QPushButton *m_copy = nullptr;
    QListWidget *m_recycled = nullptr;
    QPlainTextEdit *m_recycledPreview = nullptr;
    QPushButton *m_restoreRecycled = nullptr;
    QLabel *m_versionTitle = nullptr;
    qint64 m_comparedVersion = -1;
};

} // namespace aurvane
