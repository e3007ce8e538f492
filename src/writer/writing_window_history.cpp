// The writing window's time machine: versions of the chapter on screen, the window 历史版本 and what
// it restores.
#include "writer/writing_window.h"

#include "platform/gui/message_box.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/chapter_list.h"
#include "writer/chapter_session.h"
#include "writer/history_window.h"
#include "writer/version_keeper.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace aurvane {

void WritingWindow::setTimeMachine(TimeMachine *machine)
{
    m_machine = machine;
    m_keeper = new VersionKeeper(machine, m_content, m_paragraphs, [this] {
        VersionKeeper::Chapter chapter;
        if (m_book) {
            chapter.recno = m_session->shownRecordId();
            chapter.name = m_name->text();
            chapter.storedText = m_session->shownAsStored().text;
        }
        return chapter;
    }, this);
    m_session->setTimeMachine(machine, m_keeper);
    connect(m_keeper, &VersionKeeper::companionTrouble, this, &WritingWindow::tellCompanionTrouble);
    connect(m_session, &ChapterSession::companionTrouble, this, &WritingWindow::tellCompanionTrouble);
}

bool WritingWindow::takeVersion(VersionReason reason)
{
    if (!m_keeper || !m_book)
        return false;
    return reason == VersionReason::LeftChapter ? m_keeper->takeOnLeaving() : m_keeper->take(reason);
}

int WritingWindow::selectedRow() const
{
    return m_session->shownRow();
}

void WritingWindow::openHistory()
{
    if (!m_book)
        return;
    if (!m_machine || !m_machine->isOpen()) {
        showMessage(this, QStringLiteral("历史版本记录文件“%1”无法使用，本次运行没有历史版本。")
                              .arg(QDir::toNativeSeparators(paths::companionDatabase())),
                    MessageStyle::Exclamation, QStringLiteral("历史版本"));
        return;
    }
    updateChapter();
    auto *history = new HistoryWindow(m_machine, m_session->shownRecordId(), m_content->toPlainText(), this);
    connect(history, &HistoryWindow::versionRestoreRequested, this, &WritingWindow::restoreVersion);
    connect(history, &HistoryWindow::chapterRestoreRequested, this, &WritingWindow::restoreChapter);
    // Back to typing where the author left off once the window closes.
    connect(history, &QDialog::finished, this, [this] {
        if (isVisible()) {
            activateWindow();
            m_content->setFocus(Qt::OtherFocusReason);
        }
    });
    history->show();
    history->activateWindow();
}

void WritingWindow::restoreVersion(const QString &text)
{
    if (!m_book || !m_keeper)
        return;
    m_keeper->takeBeforeReplacing(VersionReason::BeforeRestore);
    // One undoable edit: Ctrl+Z brings the text from before the restore back too.
    m_keeper->setLoading(true);
    QTextCursor all(m_content->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    m_keeper->setLoading(false);
    m_content->setTextCursor(all);
    updateChapter();
}

void WritingWindow::restoreChapter(const QString &name, const QString &text, qint64 recycleEntry)
{
    if (!m_book || !m_machine)
        return;
    m_session->showRestored(name, text, recycleEntry);
    refreshShape(); // a chapter from the bin keeps its state
}

void WritingWindow::showChapterMenu(const QPoint &position)
{
    QListWidgetItem *item = m_list->itemAt(position);
    if (!item)
        return;
    // A click on one of several selected chapters keeps them selected, for a state of them all.
    if (!item->isSelected())
        m_list->setCurrentItem(item); // selects the chapter as a click would
    QMenu menu(this);
    menu.addAction(QStringLiteral("历史版本"), this, &WritingWindow::openHistory);
    menu.addAction(QStringLiteral("导出所选章节…"), this, [this] {
        QList<int> positions; // list rows count from 0, chapter positions from 1
        for (const QModelIndex &row : m_list->selectionModel()->selectedRows())
            positions.append(row.row() + 1);
        openExport(positions);
    });
    for (QAction *action : std::as_const(m_chapterMenuActions))
        menu.addAction(action);
    addShapeItems(&menu, m_list->row(item));
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void WritingWindow::tellCompanionTrouble(const QString &message)
{
    // Once per run, and never in the author's way: the writing goes on while it shows.
    showNotice(this, message, QStringLiteral("历史版本"));
}

} // namespace aurvane
