#pragma once

#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/time_machine.h"
#include "writer/writing_window.h"

#include <QSignalSpy>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace aurvane::test {

// The real writing window, with its time machine, over a chapter database (one empty chapter unless
// told otherwise) in its own temporary program directory (with the folder set unless told otherwise,
// so its auto-save stays there), its first chapter loaded. Not shown until showAndFocus().
class WritingHost
{
public:
    explicit WritingHost(bool withFolders = true,
                         const QList<QPair<QString, QString>> &chapters = {{QString(), QString()}});
    ~WritingHost();

    ProgramDirFixture dir;
    ChapterBook book;
    TimeMachine machine;
    std::unique_ptr<WritingWindow> window;
    QPlainTextEdit *content = nullptr;
    QLineEdit *name = nullptr;
    QListWidget *list = nullptr;
    QLabel *countLabel = nullptr;
    // Esc's end: the window hid itself for the main window.
    std::unique_ptr<QSignalSpy> hideSpy;
    // F11 or 章节目录查看: the wide-list layout was asked for.
    std::unique_ptr<QSignalSpy> wideListSpy;

    template <typename T>
    T findChild(const QString &objectName = {}) const { return window->findChild<T>(objectName); }
    // Shows the window, waits until it is active and puts the focus into `widget`.
    bool showAndFocus(QWidget *widget);
};

} // namespace aurvane::test
