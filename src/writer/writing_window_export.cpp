// The writing window's part of 导出作品: opening the window on the novel with the chapter on screen.
#include "writer/writing_window.h"

#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/export/export_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace aurvane {

void WritingWindow::openExport(const QList<int> &selected)
{
    // One window at a time; asked again while it is idle, it starts over with the new preset.
    if (m_exportWindow) {
        if (m_exportWindow->isExporting()) {
            m_exportWindow->raise();
            m_exportWindow->activateWindow();
            return;
        }
        m_exportWindow->close();
    }
    // What is on screen may be up to one update tick newer than its record: the export takes it from here.
    auto onScreen = [self = QPointer<WritingWindow>(this)] { return self ? self->chapterOnScreen() : ChapterOnScreen{}; };
    CompanionDatabase *companion = m_machine ? &m_machine->database() : nullptr;
    auto *window = new ExportWindow(paths::chapterDatabase(), onScreen, selected, companion, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_exportWindow = window;
    window->show();
    window->activateWindow();
}

} // namespace aurvane
