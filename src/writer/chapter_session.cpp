#include "writer/chapter_session.h"

#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/chapter_paragraphs.h"
#include "writer/day_recorder.h"
#include "writer/version_keeper.h"
#include "writer/write_failure_notice.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace aurvane {

ChapterSession::ChapterSession(ChapterBook *book, QPlainTextEdit *content, ChapterParagraphs *paragraphs,
                               QLineEdit *name, QListWidget *list, WriteFailureNotice *notice, QObject *parent)
    : QObject(parent)
    , m_book(book)
    , m_content(content)
    , m_paragraphs(paragraphs)
    , m_name(name)
    , m_list(list)
    , m_notice(notice)
{
    // The key path sets a flag only: the next update tick writes the ledger's bytes.
    connect(paragraphs, &ChapterParagraphs::changed, this, [this] { m_textDirty = true; });
    connect(name, &QLineEdit::textChanged, this, [this] { m_nameDirty = true; });
}

void ChapterSession::setTimeMachine(TimeMachine *machine, VersionKeeper *keeper)
{
    m_machine = machine;
    m_keeper = keeper;
}

void ChapterSession::setDayRecorder(DayRecorder *recorder)
{
    m_days = recorder;
}

void ChapterSession::stop()
{
    m_book = nullptr;
}

Chapter ChapterSession::shownAsStored() const
{
    return m_book && m_shownRecno > 0 ? m_book->chapter(m_shownRecno) : Chapter{};
}

void ChapterSession::update()
{
    if (!m_book || m_shownRecno <= 0)
        return;
    const QString name = m_name->text();
    if (m_textDirty || m_nameDirty) {
        const QByteArrayView stored = m_paragraphs->bytesWithoutLeadingSpaces();
        if (!m_book->update(m_shownRecno, name, stored)) {
            // Stays dirty: the next tick tries again, the text stays on screen, the notice says so.
            m_notice->setFailed(WriteFailureNotice::Write::ChapterUpdate, paths::chapterDatabase(), stored.size(), {});
            return;
        }
        m_notice->setSucceeded(WriteFailureNotice::Write::ChapterUpdate);
        m_textDirty = false;
        m_nameDirty = false;
    }
    // The record holds what the boxes show; a list item that still shows leading spaces is renamed
    // without a write (a text that did not decode cleanly must stay as stored until typed over).
    if (QListWidgetItem *item = m_list->item(m_shownRow)) {
        const QString shown = withoutLeadingSpaces(name).toString();
        if (item->text() != shown)
            item->setText(shown);
    }
}

void ChapterSession::followMove(int row)
{
    if (!m_book || !m_book->select(row))
        return;
    m_shownRow = row;
    m_shownRecno = m_book->selectedRecordId();
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentRow(row);
}

bool ChapterSession::showChanged(int row)
{
    if (!m_book || !m_book->select(row))
        return false;
    const qint64 recno = m_book->selectedRecordId();
    const Chapter chapter = m_book->selected();
    if (recno != m_shownRecno || chapter.text != m_content->toPlainText() || chapter.name != m_name->text()) {
        const int caret = m_content->textCursor().position();
        arrive(row, recno, chapter, Leaving::Kept);
        QTextCursor cursor(m_content->document());
        cursor.setPosition(qBound(0, caret, m_content->document()->characterCount() - 1));
        m_content->setTextCursor(cursor);
    }
    m_shownRow = row;
    if (m_list->currentRow() != row) {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(row);
    }
    return true;
}

void ChapterSession::writeAndVersionShown()
{
    // The chapter being left keeps what was typed since the last tick.
    update();
    if (m_keeper && m_book)
        m_keeper->takeOnLeaving();
}

bool ChapterSession::show(int row, std::optional<TextRange> range)
{
    if (!m_book)
        return false;
    if (m_shownRecno <= 0 || row != m_shownRow) {
        writeAndVersionShown();
        if (!m_book->select(row))
            return false;
        arrive(row, m_book->selectedRecordId(), m_book->selected(), Leaving::Kept);
    }
    if (range)
        reveal(*range);
    return true;
}

void ChapterSession::showNew()
{
    if (!m_book)
        return;
    writeAndVersionShown();
    m_book->append();
    const qint64 recno = m_book->selectedRecordId();
    if (m_machine)
        m_machine->identities().appended(recno);
    m_list->addItem(QString());
    arrive(m_list->count() - 1, recno, Chapter{}, Leaving::Kept); // the blank record holds the empty texts
    m_content->setFocus();
}

bool ChapterSession::removeShown()
{
    if (!m_book)
        return false;
    const int row = m_shownRow;
    update(); // whatever was typed while the confirmation was open, before the record goes
    // The chapter above takes its place; the first chapter gives way to the one below it.
    const int next = row == 0 ? 0 : row - 1;
    // Into the recycle bin before the record is marked: a crash between the two leaves the chapter in
    // both places, never in neither.
    if (m_machine) {
        if (m_keeper)
            m_keeper->takeOnLeaving();
        m_machine->recycleBin().add(m_shownRecno, m_name->text(), m_content->toPlainText(), row + 1);
        tellCompanionTrouble();
    }
    if (!m_book->removeAndSelect(row, next))
        return false;
    {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(row);
    }
    arrive(next, m_book->selectedRecordId(), m_book->selected(), Leaving::Removed);
    return true;
}

void ChapterSession::showRestored(const QString &name, const QString &text, qint64 recycleEntry)
{
    if (!m_book || !m_machine)
        return;
    writeAndVersionShown();
    m_book->append();
    const qint64 recno = m_book->selectedRecordId();
    if (recycleEntry > 0)
        m_machine->recycleBin().restored(recycleEntry, recno);
    else
        m_machine->identities().appended(recno);
    m_book->update(name, text);
    if (m_days)
        m_days->chapterJoining(text); // it left the novel when it was deleted; now it comes back
    m_list->addItem(withoutLeadingSpaces(name).toString());
    arrive(m_list->count() - 1, recno, m_book->selected(), Leaving::Kept);
    m_content->setFocus(Qt::OtherFocusReason);
}

void ChapterSession::arrive(int row, qint64 recno, const Chapter &chapter, Leaving leaving)
{
    if (m_days) {
        if (leaving == Leaving::Kept)
            m_days->chapterLeaving();
        else
            m_days->chapterDropped();
    }
    m_shownRow = row;
    m_shownRecno = recno;
    // A change of the program's own, not an edit: no version, no typed characters.
    if (m_keeper)
        m_keeper->setLoading(true);
    m_paragraphs->expectWholeText(chapter.text, chapter.stored);
    m_content->setPlainText(chapter.text);
    m_paragraphs->expectWholeText();
    if (m_days)
        m_days->chapterShown();
    m_name->setText(chapter.name);
    if (m_keeper) {
        m_keeper->setLoading(false);
        m_keeper->markUnchanged();
    }
    // The record holds what the boxes show (see update() for a list item with leading spaces).
    m_textDirty = false;
    m_nameDirty = false;
    // A click that made the row current keeps the other chapters selected with it (Ctrl, Shift).
    if (m_list->currentRow() != row) {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(row);
    }
}

void ChapterSession::reveal(const TextRange &range)
{
    // The keyboard first: the focus aid puts the caret at the end of the text.
    m_content->setFocus(Qt::OtherFocusReason);
    const int end = m_content->document()->characterCount() - 1;
    const int start = qBound(0, range.start, end);
    QTextCursor cursor(m_content->document());
    cursor.setPosition(start);
    cursor.setPosition(qBound(start, start + range.length, end), QTextCursor::KeepAnchor);
    m_content->setTextCursor(cursor);
    m_content->centerCursor();
}

void ChapterSession::tellCompanionTrouble()
{
    if (const QString message = m_machine->takeMessage(); !message.isEmpty())
        Q_EMIT companionTrouble(message);
}

} // namespace aurvane
