#pragma once

#include "storage/chapter_book.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace aurvane {

class ChapterParagraphs;
class DayRecorder;
class TimeMachine;
class VersionKeeper;
class WriteFailureNotice;

// A stretch of the chapter text in the text box's positions: [start, start + length).
struct TextRange {
    int start = 0;
    int length = 0;
};

// The chapter on screen and the one way to show another: every move of the author from one chapter
// to another (a click in the list, 新增, 删除, a restore, start-up, a jump to a place in the novel)
// leaves the chapter on screen and shows the next one in the same order, here. The chapter on screen
// is known by its record, not by the book's selection nor the list's current row: both may move
// (a walk over the book, a click being handled) while it stays.
class ChapterSession : public QObject
{
    Q_OBJECT
public:
    ChapterSession(ChapterBook *book, QPlainTextEdit *content, ChapterParagraphs *paragraphs, QLineEdit *name,
                   QListWidget *list, WriteFailureNotice *notice, QObject *parent);

    // Optional parts: the versions and the recycle bin, the daily figures.
    void setTimeMachine(TimeMachine *machine, VersionKeeper *keeper);
    void setDayRecorder(DayRecorder *recorder);
    // Nothing is read or written any more (the window's last write is done, or the book failed).
    void stop();

    // Takes the author to the chapter in `row`: the chapter on screen is left first (its last typing
    // written, its version taken if it changed, the daily figures told), then the chapter is shown as
    // a change of the program's own and the list's current row follows. The chapter on screen itself
    // is not shown again. With a range, the range is selected, scrolled to the middle and the
    // keyboard put into the text. False when the book has no chapter in `row` (nothing is shown).
    bool show(int row, std::optional<TextRange> range = std::nullopt);
    // 新增: a blank chapter at the end of the book, shown.
    void showNew();
    // 删除 of the chapter on screen, into the recycle bin first; the chapter above takes its place
    // (the one below, for the first). False when the book failed.
    bool removeShown();
    // A chapter brought back at the end of the list with this name and text, shown; one from the
    // recycle bin (`recycleEntry` > 0) keeps its versions.
    void showRestored(const QString &name, const QString &text, qint64 recycleEntry);

    // The chapters moved between records (the chapter on screen too, perhaps): it stays on screen,
    // now in list row `row`. The boxes must have been written before the move.
    void followMove(int row);

    // The records changed under the window (a sync merged another computer's novel) and the boxes had
    // been written before: shows the chapter now in `row` as stored, the caret where it was as far as
    // the text allows. The boxes stay untouched when they already hold it. False when there is none.
    bool showChanged(int row);

    // Writes the boxes into the record of the chapter on screen when they changed since the last
    // write, and keeps its list item's name up to date. Stays unwritten on failure (the notice says
    // so): the next call tries again.
    void update();
    // Whether the boxes changed since the last write.
    bool hasUnwrittenChanges() const { return m_textDirty || m_nameDirty; }

    int shownRow() const { return m_shownRow; }
    // The record of the chapter on screen; 0 when none.
    qint64 shownRecordId() const { return m_shownRecno; }
    // The chapter on screen as its record holds it (at most one update tick behind the boxes).
    Chapter shownAsStored() const;

Q_SIGNALS:
    // The companion file failed (the message names it); shown once per run.
    void companionTrouble(const QString &message);

private:
    enum class Leaving { Kept, Removed };
    // The chapter on screen, before another is shown: its last typing and its version.
    void writeAndVersionShown();
    // Shows `chapter` (record `recno`, list row `row`) in place of the chapter on screen.
    void arrive(int row, qint64 recno, const Chapter &chapter, Leaving leaving);
    void reveal(const TextRange &range);
    void tellCompanionTrouble();

    ChapterBook *m_book;
    QPlainTextEdit *m_content;
    ChapterParagraphs *m_paragraphs;
    QLineEdit *m_name;
    QListWidget *m_list;
    WriteFailureNotice *m_notice;
    TimeMachine *m_machine = nullptr;
    VersionKeeper *m_keeper = nullptr;
    QPointer<DayRecorder> m_days;
    int m_shownRow = -1;
    qint64 m_shownRecno = 0;
    bool m_textDirty = false;
    bool m_nameDirty = false;
};

} // namespace aurvane
