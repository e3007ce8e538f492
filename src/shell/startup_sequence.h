#pragma once

#include "shell/loading_window.h"
#include "shell/main_window.h"
#include "writer/writing_window.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace aurvane {

class ChapterBook;
class DayFiguresHookup;
class TimeMachine;

// Brings the windows up in order: main window, loading window, chapter database, writing window;
// and keeps the main window disabled while the writing window holds the input.
class StartupSequence : public QObject
{
    Q_OBJECT
public:
    explicit StartupSequence(QObject *parent = nullptr);
    ~StartupSequence() override;

    void start();

    MainWindow *mainWindow() const { return m_main; }
    LoadingWindow *loadingWindow() const { return m_loading; }
    WritingWindow *writingWindow() const { return m_writing; }

Q_SIGNALS:
    // The writing window is shown with its first chapter loaded.
    void writingWindowReady();
    // The work after the window came up is done: the companion file's message, if any, and the first
    // start of the day's versions and backup.
    void settled();
    // Start-up could not go on (the database is unusable); the message has been shown.
    void failed();
    // The main window is gone: the program ends.
    void finished();

private:
    void openDatabaseAndWrite();
    // Creates the writing window on the open book, list filled and first chapter loaded; null when
    // the book gave no chapter (the message has been shown).
    WritingWindow *createWritingWindow();
    // "开始码字" after the writing window was closed: a new one, shown like any window, not modal.
    void reopenWritingWindow();
    void runExitBackupWithVersion(QWidget *parent);
    void dailyCare();

    QPointer<MainWindow> m_main;
    QPointer<LoadingWindow> m_loading;
    QPointer<WritingWindow> m_writing;
    std::unique_ptr<ChapterBook> m_book;
    std::unique_ptr<TimeMachine> m_machine; // its companion database outlives the daily figures written into it
    std::unique_ptr<DayFiguresHookup> m_days; // outlives the windows: the writing window's last write uses it
    bool m_daysStarted = false; // a writing window made again gets the figures too
};

} // namespace aurvane
