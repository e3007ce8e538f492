#pragma once

#include "platform/result.h"
#include "shell/loading_window.h"
#include "shell/main_window.h"
#include "writer/model/day_count.h"
#include "writer/writing_window.h"

#include <QObject>
#include <QPointer>

#include <future>
#include <memory>

namespace aurvane {

class ChapterBook;
class DayFiguresHookup;
class TimeMachine;

// Owns the run: brings the windows up in order (main window, loading window, chapter database, writing
// window), keeps the main window disabled while the writing window holds the input, and ends the run
// with one ordered shutDown(). The two windows and the databases belong to it; nothing else deletes
// them, and their destructors only free.
class StartupSequence : public QObject
{
    Q_OBJECT
public:
    explicit StartupSequence(QObject *parent = nullptr);
    ~StartupSequence() override;

    void start();

    // The end of the run, in this order, once (a second call does nothing):
    //  1. the chapter on screen is written and versioned, so the backup holds it as the author left it;
    //  2. the exit backup and its message (not after a start that failed: there is nothing to back up);
    //  3. the writing window's last write (the deleted chapters go for good, the day's figures), then it
    //     is freed: it must not outlive the databases it writes to;
    //  4. the databases close: the daily figures and the time machine share the companion file, the
    //     chapter book goes last;
    //  5. the main window goes, and finished() tells the program to end.
    // Closing the main window runs it; so does the program when its event loop ends any other way.
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

    MainWindow *mainWindow() const { return m_main.get(); }
    LoadingWindow *loadingWindow() const { return m_loading; }
    WritingWindow *writingWindow() const { return m_writing.get(); }

Q_SIGNALS:
    // The writing window is shown with its first chapter loaded.
    void writingWindowReady();
    // The work after the window came up is done: the companion file's message, if any, and the first
    // start of the day's versions and backup.
    void settled();
    // Start-up could not go on (the database is unusable); the message has been shown.
    void failed();
    // shutDown() is done: the program ends.
    void finished();

private:
    void openDatabaseAndWrite();
    // Creates the writing window on the open book, list filled and first chapter loaded; null when
    // the book gave no chapter (the message has been shown).
    WritingWindow *createWritingWindow();
    // "开始码字" after the writing window was closed: a new one, shown like any window, not modal.
    void reopenWritingWindow();
    // "云同步…" on the home page: the writing window's 云同步 window.
    void openSync();
    // The close box of the writing window: its last write, then it goes; the main window goes on alone.
    void onWritingWindowClosed();
    // The writing window's last write, then it is freed (later when it is still handling its own event).
    void finishWritingWindow(bool freeNow);
    void dailyCare();
    // 云同步 at the start; what the author should read afterwards (empty when nothing).
    // `merged`: set when the other computer's changes came into the files.
    QString pullFromOtherComputers(bool *merged);

    // Declared before the windows, so they outlive them (members go in reverse order).
    std::unique_ptr<ChapterBook> m_book;
    std::unique_ptr<TimeMachine> m_machine; // its companion database outlives the daily figures written into it
    std::unique_ptr<DayFiguresHookup> m_days;
    std::unique_ptr<MainWindow> m_main;
    QPointer<LoadingWindow> m_loading; // not owned: it closes and frees itself when its bar is full
    std::unique_ptr<WritingWindow> m_writing;
    // The novel's count for the daily figures, taken on a worker while the loading window runs.
    std::future<Result<DayCount>> m_novelCount;
    bool m_daysStarted = false; // a writing window made again gets the figures too
    bool m_failed = false;
    bool m_shutDown = false;
};

} // namespace aurvane
