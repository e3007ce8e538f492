// The writing window's part in the publishing tools: replacing the chapter's text as one edit, rewriting
// chapters not on screen, and the chapter on screen for the readers of the whole novel.
#include "writer/writing_window.h"

#include "storage/chapter_book.h"
#include "storage/time_machine.h"
#include "writer/chapter_session.h"
#include "writer/day_recorder.h"
#include "writer/version_keeper.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace aurvane {

ChapterOnScreen WritingWindow::chapterOnScreen() const
{
    if (!m_book || !m_book->isOpen())
        return {};
    return ChapterOnScreen{m_session->shownRecordId(), m_name->text(), m_content->toPlainText()};
}

void WritingWindow::replaceTextAsOneEdit(const QString &text, VersionReason reason)
{
    if (!m_book)
        return;
    const QString current = m_content->toPlainText();
    if (text == current)
        return;
    if (m_keeper)
        m_keeper->takeBeforeReplacing(reason);
    // Only the part that differs is replaced: the box lays out less again, and what lies before it stays.
    const qsizetype limit = qMin(current.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < limit && current[prefix] == text[prefix])
        ++prefix;
    if (prefix > 0 && current[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < limit - prefix && current[current.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && current[current.size() - suffix].isLowSurrogate())
        --suffix;
    const int vertical = m_content->verticalScrollBar()->value();
    QTextCursor edit(m_content->document());
    edit.beginEditBlock(); // one step for Ctrl+Z
    edit.setPosition(int(prefix));
    edit.setPosition(int(current.size() - suffix), QTextCursor::KeepAnchor);
    edit.insertText(text.mid(prefix, text.size() - prefix - suffix));
    edit.endEditBlock();
    m_content->verticalScrollBar()->setValue(vertical);
    updateChapter();
}

Result<> WritingWindow::replaceOtherTexts(const QList<TextChange> &changes, VersionReason reason)
{
    if (!m_book)
        return Result<>::failure(QStringLiteral("章节数据库已经关闭。"));
    if (m_machine && m_machine->isOpen()) {
        for (const TextChange &change : changes)
            m_machine->versions().take(change.before.recno, change.before.name, change.before.text, reason);
        if (const QString message = m_machine->takeMessage(); !message.isEmpty())
            tellCompanionTrouble(message);
    }
    QList<std::pair<qint64, QString>> texts;
    texts.reserve(changes.size());
    for (const TextChange &change : changes)
        texts.append({change.before.recno, change.after});
    const Result<> written = m_book->updateTexts(texts);
    if (written && m_days) {
        for (const TextChange &change : changes)
            m_days->otherChapterChanged(change.before.text, change.after);
    }
    return written;
}

void WritingWindow::addChapterMenuAction(QAction *action)
{
    m_chapterMenuActions.append(action);
}

} // namespace aurvane
