/*
 * Assembles a working writing window over a fresh chapter database. The order matters: the
 * database exists before the book opens it, and the window has its book and time machine before it
 * loads chapters. The raw widget pointers are borrowed from the window.
 */
#include "writing_host.h"

#include "storage/data_paths.h"
#include "writer/writing_aids.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

namespace aurvane::test {

WritingHost::WritingHost(bool withFolders, const QList<QPair<QString, QString>> &chapters)
{
    dir.createDatabase(chapters);
    if (withFolders)
        dir.createFolders();
    // A constructor cannot return a failure, so qFatal ends the test program.
    if (!book.open(paths::chapterDatabase()))
        qFatal("the test's chapter database does not open");
    machine.open(paths::companionDatabase());
    window = std::make_unique<WritingWindow>(&book);
    window->setTimeMachine(&machine);
    if (!window->loadChapters())
        qFatal("the test's chapter database gave no chapter");
    content = window->contentBox();
    name = window->nameBox();
    list = window->chapterList();
    countLabel = window->findChild<QLabel *>(QStringLiteral("透明标签2"));
    hideSpy = std::make_unique<QSignalSpy>(window.get(), &WritingWindow::leftForMainWindow);
    wideListSpy = std::make_unique<QSignalSpy>(window->findChild<WritingAids *>(), &WritingAids::wideListRequested);
}

// Members go in reverse order: spies, window, time machine, book, then the directory beneath them.
WritingHost::~WritingHost() = default;

bool WritingHost::showAndFocus(QWidget *widget)
{
    window->show();
    window->activateWindow();
    // A widget has focus only in the active window, so activation is awaited first.
    if (!QTest::qWaitForWindowActive(window.get()))
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

} // namespace aurvane::test
