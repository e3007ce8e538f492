/*
 * Carries out a replacement across the whole novel, or takes it back, and then brings the writing
 * window into line with the stored chapters. Both ways have the window write its chapter first,
 * change the book, and pass the names and texts to follow. That step updates the edit boxes for
 * the chapter on screen, reports other chapters to the day recorder and renames the list entries.
 * If changing the book fails, the error is returned before follow runs.
 */
#include "writer/search/novel_editor.h"

#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "storage/novel/novel_reader.h"
#include "storage/time_machine.h"
#include "writer/day_recorder.h"

#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace aurvane {

NovelEditor::NovelEditor(Window window)
    : m_window(std::move(window))
{
}

Result<NovelReplacement> NovelEditor::replace(QList<ChapterChange> changes, const QString &query,
                                              const QString &replacement)
{
    m_window.writeOnScreen();
    // Null without an open time machine; the replacement then runs with no version store.
    VersionStore *versions = m_window.machine && m_window.machine->isOpen() ? &m_window.machine->versions() : nullptr;
    Result<NovelReplacement> done = replaceAcrossNovel(*m_window.book, versions, std::move(changes), query, replacement);
    if (!done)
        return done;
    QList<qint64> recnos;
    QStringList names;
    QStringList before;
    QStringList after;
    for (const ChapterChange &change : done.value().chapters) {
        recnos.append(change.recno);
        names.append(change.newName);
        before.append(change.oldText);
        after.append(change.newText);
    }
    follow(recnos, names, before, after, VersionReason::BeforeReplace);
    return done;
}

// Names the chapters that no longer match what the replacement left, by the names it gave them. An
// empty list means none has changed.
QStringList NovelEditor::changedSince(const NovelReplacement &done)
{
    m_window.writeOnScreen();
    QStringList names;
    const QList<qint64> changed = changedSinceReplacement(*m_window.book, done);
    for (const RecordDatabase::Fields &after : done.after) {
        if (changed.contains(after.recno))
            names.append(after.name);
    }
    return names;
}

Result<> NovelEditor::undo(const NovelReplacement &done)
{
    m_window.writeOnScreen();
    // What the chapters hold now, for the day figures and the chapter on screen.
    QList<qint64> recnos;
    for (const RecordDatabase::Fields &before : done.before)
        recnos.append(before.recno);
    QStringList textsNow;
    for (const qint64 recno : recnos) {
        QList<RecordDatabase::Fields> one;
        // Must be read before the undo overwrites these texts. A chapter that cannot be read adds
        // an empty string, so the lists stay aligned by index.
        textsNow.append(m_window.book->storedChapters({recno}, &one) ? fromDiskText(one.constFirst().text) : QString());
    }
    VersionStore *versions = m_window.machine && m_window.machine->isOpen() ? &m_window.machine->versions() : nullptr;
    if (Result<> undone = undoReplacement(*m_window.book, versions, done); !undone)
        return undone;
    QStringList names;
    QStringList textsBefore;
    for (qsizetype i = 0; i < done.before.size(); ++i) {
        // The index is checked first, then the record number, since the two lists need not match
        // entry for entry.
        names.append(done.before.at(i).name);
        // The chapter as it was searched (leading spaces and all), where the replace kept it.
        const bool kept = i < done.chapters.size() && done.chapters.at(i).recno == done.before.at(i).recno;
        textsBefore.append(kept ? done.chapters.at(i).oldText : fromDiskText(done.before.at(i).text));
    }
    follow(recnos, names, textsNow, textsBefore, VersionReason::BeforeRestore);
    return {};
}

// The four lists are parallel: index i means the same chapter in each. The reason is used only for
// the chapter on screen.
void NovelEditor::follow(const QList<qint64> &recnos, const QStringList &namesAfter, const QStringList &textsBefore,
                         const QStringList &textsAfter, VersionReason reason)
{
    const qint64 onScreen = m_window.shownRecord ? m_window.shownRecord() : 0;
    DayRecorder *days = m_window.days ? m_window.days() : nullptr;
    QHash<qint64, int> rows;
    if (const Result<QList<NovelChapter>> chapters = m_window.reader->chapters())
        for (const NovelChapter &chapter : chapters.value())
            rows.insert(chapter.recno, chapter.position - 1);
    for (qsizetype i = 0; i < recnos.size(); ++i) {
        if (recnos.at(i) == onScreen) {
            changeOnScreen(namesAfter.at(i), textsAfter.at(i), reason);
        } else if (days) {
            days->otherChapterChanged(textsBefore.at(i), textsAfter.at(i));
        }
        // An unknown chapter gives row -1, for which the list returns null, and its entry is left
        // alone. The entry shows the name without leading spaces, while the name box gets it
        // whole.
        if (QListWidgetItem *item = m_window.list->item(rows.value(recnos.at(i), -1)))
            item->setText(withoutLeadingSpaces(namesAfter.at(i)).toString());
    }
}

void NovelEditor::changeOnScreen(const QString &name, const QString &text, VersionReason reason)
{
    // setText clears the box's undo history and moves its caret to the end, so an equal name is
    // not set again.
    if (m_window.name->text() != name)
        m_window.name->setText(name);
    const QString shown = m_window.content->toPlainText();
    if (shown == text)
        return;
    // Only the span that differs is replaced: the caret and the view stay where the author was, and
    // Ctrl+Z in the box takes the change back as one step.
    qsizetype head = 0;
    const qsizetype shorter = qMin(shown.size(), text.size());
    while (head < shorter && shown.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into the head. From "aa" to "aaa" the head takes 2, leaving 0 for the
    // tail, and one "a" is inserted at 2; without the bound the same two letters would count
    // twice.
    while (tail < shorter - head && shown.at(shown.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    // Called only when the text differs, and while the box still holds the old text.
    m_window.beforeOnScreenChange(reason);
    QTextCursor cursor(m_window.content->document());
    cursor.beginEditBlock();
    cursor.setPosition(int(head));
    cursor.setPosition(int(shown.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - tail - head));
    cursor.endEditBlock();
}

} // namespace aurvane
