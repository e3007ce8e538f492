/*
 * Puts the real writing window and a plain reference text box on screen inside the benchmark
 * process. The harness builds upwards: database file, opened book, window, day recorder, loaded
 * chapters, then showing and focusing. Steps that move the selection or the focus drain the event
 * loop before returning, so their work is not left for the next measurement. content(), list(),
 * select() and focusContent() need isReady() to be true first.
 */
#include "writer_harness.h"

#include <QTimer>

#include "storage/chapter_book.h"
#include "storage/companion_database.h"
#include "timing.h"
#include "writer/day_recorder.h"
#include "writer/writing_window.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace aurvane::bench {

void activate(QWidget *window, QWidget *focus)
{
    window->activateWindow();
    // Sets Qt's own idea of the active window, without waiting for the window system to answer
    // activateWindow().
    QApplication::setActiveWindow(window);
    focus->setFocus(Qt::OtherFocusReason);
    drainEvents();
}

WriterHarness::WriterHarness(const QList<ChapterRecord> &chapters, bool withDayFigures)
    : m_book(std::make_unique<ChapterBook>())
{
    if (!createChapterDatabase(m_dir.path(), chapters)) {
        qWarning("staging the chapter database failed");
        return;
    }
    if (const Result<> opened = m_book->open(m_dir.file(QStringLiteral("小说数据/data.edb"))); !opened) {
        qWarning("opening the chapter database failed: %s", qPrintable(opened.message()));
        return;
    }
    m_window = new WritingWindow(m_book.get());
    if (withDayFigures) {
        m_dayDb = std::make_unique<CompanionDatabase>();
        m_days = std::make_unique<DayRecorder>(m_dayDb.get());
        const Result<> started = m_dayDb->open(m_dir.file(QStringLiteral("小说数据/写作记录.db")))
                                     ? m_days->start(m_dir.file(QStringLiteral("小说数据/data.edb")))
                                     : Result<>::failure(m_dayDb->takeMessage());
        // Without a recorder the window still runs, so a failure here only warns.
        if (started)
            m_window->setDayRecorder(m_days.get());
        else
            qWarning("the daily figures did not start: %s", qPrintable(started.message()));
    }
    if (!m_window->loadChapters()) {
        // Deleting the window clears the QPointer, so isReady() turns false, as it is after the
        // earlier returns.
        delete m_window;
        return;
    }
    m_window->showMaximized();
    focusContent();
}

WriterHarness::~WriterHarness()
{
    // The window was given raw pointers to the recorder and the book, and the recorder one to its
    // database, so each user goes before what it uses.
    delete m_window.data();
    m_days.reset();
    m_dayDb.reset();
}

QPlainTextEdit *WriterHarness::content() const
{
    return m_window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
}

QListWidget *WriterHarness::list() const
{
    return m_window->findChild<QListWidget *>(QStringLiteral("列表框"));
}

QTimer *WriterHarness::autoSaveTimer() const
{
    return m_window ? m_window->findChild<QTimer *>(QStringLiteral("时钟2")) : nullptr;
}

void WriterHarness::select(int row)
{
    list()->setCurrentRow(row);
    // No timer is passed, so an auto-save that falls due meanwhile runs here too.
    drainEvents();
}

void WriterHarness::focusContent()
{
    activate(m_window, content());
    // Measured typing happens at the end of the chapter, wherever the focus left the caret.
    content()->moveCursor(QTextCursor::End);
    drainEvents();
}

BareBox::BareBox(const QPlainTextEdit *like)
    : m_window(new QWidget)
    , m_edit(new QPlainTextEdit(m_window))
{
    m_edit->setFont(like->font());
    m_edit->setPalette(like->palette());
    m_edit->setVerticalScrollBarPolicy(like->verticalScrollBarPolicy());
    // The same place in a window of the same size, so both paint and flush the same areas.
    m_window->setGeometry(like->window()->geometry());
    m_edit->setGeometry(like->geometry());
    m_window->show();
    drainEvents();
}

BareBox::~BareBox()
{
    // The edit is a child of the window and goes with it.
    delete m_window;
}

void BareBox::focusEnd()
{
    activate(m_window, m_edit);
    m_edit->moveCursor(QTextCursor::End);
    drainEvents();
}

} // namespace aurvane::bench
