// The writing window's search: the find bar in the chapter, 全文搜索 over the whole novel, and the one
// way to a hit (showChapterAt).
#include "writer/chapter_list.h"
#include "writer/writing_window.h"

#include "writer/chapter_session.h"

#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/search/novel_search.h"
#include "storage/time_machine.h"
#include "writer/day_recorder.h"
#include "writer/search/find_bar.h"
#include "writer/search/novel_editor.h"
#include "writer/search/novel_search_window.h"
#include "writer/tools_menu.h"
#include "writer/version_keeper.h"
#include "writer/writing_keys.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace aurvane {

// The find bar gets the menu bar by its object name, so a menu bar named 菜单 has to exist before
// this runs; otherwise findChild hands it null.
void WritingWindow::buildSearch()
{
    m_findBar = new FindBar(this, m_content, m_paragraphs, findChild<QMenuBar *>(QStringLiteral("菜单")));
    connect(m_findBar, &FindBar::shownChanged, this, &WritingWindow::applyLayout);
    // m_keeper is tested when the signal fires, not when it is connected, so a window without a
    // keeper still replaces, just with no version taken.
    connect(m_findBar, &FindBar::aboutToReplaceAll, this, [this] {
        if (m_keeper)
            m_keeper->takeBeforeReplacing(VersionReason::BeforeReplace);
    });
    QAction *search = m_tools->addTool(QStringLiteral("全文搜索"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(search, &QAction::triggered, this, &WritingWindow::openNovelSearch);
}

// Built at the first call and kept by the window; callers get a plain pointer and must not delete
// it.
NovelReader *WritingWindow::novelReader()
{
    if (!m_reader) {
        m_reader = std::make_unique<NovelReader>(paths::chapterDatabase());
        // The chapter on screen as it is on screen, up to the last key.
        m_reader->setOnScreen([this] { return chapterOnScreen(); });
    }
    return m_reader.get();
}

NovelSearchWindow *WritingWindow::novelSearchWindow() const
{
    return m_searchWindow;
}

// The first call builds the search, its editor and its window; later calls only bring that window
// forward.
void WritingWindow::openNovelSearch()
{
    if (!m_book)
        return;
    if (!m_searchWindow) {
        // Going through novelReader() also fills m_reader, which the editor's access takes further
        // down.
        m_search = std::make_unique<NovelSearch>(novelReader());
        m_search->setFinishedFolder(paths::chapterFolder());
        // The recycle bin is handed over only if the time machine is open at this moment, as this
        // block is skipped once the search window exists.
        if (m_machine && m_machine->isOpen())
            m_search->setRecycleBin(&m_machine->recycleBin());
        NovelEditor::Window access;
        access.book = m_book;
        access.machine = m_machine;
        access.reader = m_reader.get();
        access.content = m_content;
        access.name = m_name;
        access.list = m_list;
        // The callables read the window's state each time they are called, so they follow the
        // chapter on screen; with no book the record is 0.
        access.shownRecord = [this] { return m_book ? m_session->shownRecordId() : 0; };
        access.writeOnScreen = [this] { updateChapter(); };
        access.beforeOnScreenChange = [this](VersionReason reason) {
            if (m_keeper)
                m_keeper->takeBeforeReplacing(reason);
        };
        access.days = [this] { return m_days.data(); };
        m_novelEditor = std::make_unique<NovelEditor>(access);
        m_searchWindow = new NovelSearchWindow(this, m_search.get(), m_novelEditor.get(),
                                               [this](int row, SearchField field, int start, int length) {
                                                   // A hit in the text is selected by showChapterAt
                                                   // itself. For a hit in the name the chapter is shown
                                                   // with an empty range first, and the name is focused
                                                   // last, because showChapterAt gives the focus to the
                                                   // text.
                                                   if (field == SearchField::Text) {
                                                       showChapterAt(row, start, length);
                                                       return;
                                                   }
                                                   showChapterAt(row, 0, 0);
                                                   m_name->setSelection(start, length);
                                                   focusKeepingCaret(m_name);
                                               });
    }
    m_searchWindow->bringForward();
}

// With no book, or when the session does not show the row, the window is neither raised nor
// focused.
void WritingWindow::showChapterAt(int row, int start, int length)
{
    // The one way to show a chapter: the chapter left is written and versioned first.
    if (!m_book || !m_session->show(row, TextRange{start, length}))
        return;
    show();
    raise();
    activateWindow();
    focusKeepingCaret(m_content);
}

} // namespace aurvane
