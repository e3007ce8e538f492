// The writing window's part of the novel's shape: chapter states and volumes as marks in the chapter
// list, and the list menu's items that set them.
#include "writer/writing_window.h"

#include "platform/gui/message_box.h"
#include "storage/chapter_book.h"
#include "storage/shape/chapter_mover.h"
#include "storage/time_machine.h"
#include "writer/chapter_list.h"
#include "writer/chapter_session.h"

#include <QInputDialog>
#include <QMenu>

namespace aurvane {

QListWidget *WritingWindow::chapterList() const
{
    return m_list;
}

// Turns list rows into record ids and stores one state for them all. Rows outside the novel are
// dropped: with three chapters, rows 0, 2 and 9 mark the records of rows 0 and 2. True means the
// state was stored.
bool WritingWindow::setChapterStates(const QList<int> &rows, ChapterState state)
{
    if (!m_book || !m_machine)
        return false;
    const QList<qint64> recnos = m_book->liveRecordIds();
    QList<qint64> chosen;
    for (const int row : rows) {
        if (row >= 0 && row < recnos.size())
            chosen.append(recnos[row]);
    }
    const Result<> kept = m_machine->shape().setState(chosen, state);
    if (!kept)
        showMessage(this, kept.message(), MessageStyle::Exclamation, QStringLiteral("章节状态"));
    // Runs after a failure too, so the marks show what is stored and not what was asked for.
    refreshShape();
    return kept.ok();
}

// Gives -1 both when there is no book and when the record is not among the live ones, so callers
// test for a negative row.
int WritingWindow::rowOfRecord(qint64 recno) const
{
    return m_book ? int(m_book->liveRecordIds().indexOf(recno)) : -1;
}

// Moves one chapter, then brings the list texts, the session's row and the marks into line with
// the new order. False means nothing moved.
bool WritingWindow::moveChapter(int from, int to)
{
    if (!m_book || from == to)
        return false;
    m_session->update(); // the chapter on screen moves as it is on screen
    // Read before the move, because the arithmetic below starts from the old row.
    const int shown = m_session->shownRow();
    // The qualified name is needed: inside the class, the member moveChapter hides the free
    // function.
    const MoveOutcome outcome = aurvane::moveChapter(*m_book, m_machine, from, to);
    // A problem and a move are reported separately, so a message may appear although the chapter
    // did move; only `moved` decides whether the list is updated.
    if (!outcome.problem.isEmpty())
        showMessage(this, outcome.problem, MessageStyle::Exclamation, QStringLiteral("移动章节"));
    if (!outcome.moved)
        return false;
    // Read again after the move. Only rows between the two ends changed places, so only their
    // texts are set again.
    const QList<qint64> recnos = m_book->liveRecordIds();
    for (int row = qMin(from, to); row <= qMax(from, to) && row < recnos.size(); ++row)
        m_list->item(row)->setText(withoutLeadingSpaces(m_book->chapter(recnos[row]).name).toString());
    // Where the chapter on screen went.
    int now = shown;
    // Moving 2 to 5 takes shown row 2 to 5 and shown row 4 to 3, while 6 stays. Moving 5 to 2
    // takes shown row 3 to 4.
    if (shown == from)
        now = to;
    else if (from < to && shown > from && shown <= to)
        now = shown - 1;
    else if (to < from && shown >= to && shown < from)
        now = shown + 1;
    m_session->followMove(now);
    refreshShape();
    return true;
}

// Sets the state, volume mark and tooltip of the list's rows from what is stored. It changes no
// row's text or place, so the list must already be in the book's order.
void WritingWindow::refreshShape()
{
    if (!m_book || !m_machine)
        return;
    const QList<qint64> recnos = m_book->liveRecordIds();
    const NovelShapeData shape = m_machine->shape().read();
    const QList<RowVolume> volumes = volumesOfRows(recnos, shape.volumes);
    // Stops at the shorter of the two, in case the list and the book differ in length.
    for (int row = 0; row < m_list->count() && row < recnos.size(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const ChapterState state = shape.stateOf(recnos[row]);
        // A draft carries no mark: an empty QVariant also clears the one left by an earlier state.
        item->setData(ChapterList::StateRole, state == ChapterState::Draft ? QVariant() : QVariant(int(state)));
        const RowVolume volume = volumes[row];
        item->setData(ChapterList::OpensVolumeRole, volume.first ? QVariant(true) : QVariant());
        QStringList tip;
        // A negative index means the chapter belongs to no volume; its tooltip is then the state
        // alone, otherwise the volume name, a dot and the state.
        if (volume.volume >= 0)
            tip.append(shape.volumes[volume.volume].name);
        tip.append(chapterStateText(state));
        item->setToolTip(tip.join(QStringLiteral(" · ")));
    }
}

// Adds items in stages: states for the selection, then moves and a new volume for a valid `row`,
// then renaming and deleting if that row lies in a volume.
void WritingWindow::addShapeItems(QMenu *menu, int row)
{
    if (!m_machine || !m_machine->isOpen())
        return;
    menu->addSeparator();
    QMenu *states = menu->addMenu(QStringLiteral("章节状态"));
    states->setObjectName(QStringLiteral("章节状态"));
    for (const ChapterState state : {ChapterState::Draft, ChapterState::Banked, ChapterState::Published}) {
        // The selection is read when the item is chosen, so it can cover many rows and does not
        // depend on `row`.
        QAction *action = states->addAction(QStringLiteral("标记为") + chapterStateText(state), this, [this, state] {
            setChapterStates(m_list->selectedRowsInOrder(), state);
        });
        action->setObjectName(chapterStateText(state));
    }

    const QList<qint64> recnos = m_book->liveRecordIds();
    if (row < 0 || row >= recnos.size())
        return;
    // Both moves use the row the menu was opened on; the first row cannot go up and the last
    // cannot go down.
    QAction *up = menu->addAction(QStringLiteral("上移"), this, [this, row] { moveChapter(row, row - 1); });
    up->setObjectName(QStringLiteral("上移"));
    up->setEnabled(row > 0);
    QAction *down = menu->addAction(QStringLiteral("下移"), this, [this, row] { moveChapter(row, row + 1); });
    down->setObjectName(QStringLiteral("下移"));
    down->setEnabled(row + 1 < recnos.size());
    const NovelShapeData shape = m_machine->shape().read();
    const RowVolume volume = volumesOfRows(recnos, shape.volumes).value(row);
    // Captures the record id and not the row, so the volume starts at this chapter even if rows
    // shift while the name is being asked for.
    QAction *start = menu->addAction(QStringLiteral("在此处开始新卷…"), this, [this, recno = recnos[row]] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("新卷"), QStringLiteral("卷名（例如“第二卷 风起”）："),
                                                   QLineEdit::Normal, QString(), &ok)
                                 .trimmed();
        // A cancelled dialog and a name of nothing but spaces both leave the volumes as they are.
        if (!ok || name.isEmpty())
            return;
        if (const Result<> kept = m_machine->shape().startVolume(recno, name); !kept)
            showMessage(this, kept.message(), MessageStyle::Exclamation, QStringLiteral("分卷"));
        refreshShape();
    });
    start->setObjectName(QStringLiteral("在此处开始新卷"));
    if (volume.volume < 0)
        return;
    // A copy, since the actions run after `shape` is gone; they find the volume again by its id.
    const Volume current = shape.volumes[volume.volume];
    QAction *rename = menu->addAction(QStringLiteral("重命名分卷“%1”…").arg(current.name), this, [this, current] {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("重命名分卷"), QStringLiteral("卷名："),
                                                   QLineEdit::Normal, current.name, &ok)
                                 .trimmed();
        if (!ok || name.isEmpty())
            return;
        if (const Result<> kept = m_machine->shape().renameVolume(current.id, name); !kept)
            showMessage(this, kept.message(), MessageStyle::Exclamation, QStringLiteral("分卷"));
        refreshShape();
    });
    rename->setObjectName(QStringLiteral("重命名分卷"));
    QAction *remove = menu->addAction(QStringLiteral("删除分卷“%1”").arg(current.name), this, [this, current] {
        // The chapters stay: they join the volume before it.
        if (const Result<> kept = m_machine->shape().removeVolume(current.id); !kept)
            showMessage(this, kept.message(), MessageStyle::Exclamation, QStringLiteral("分卷"));
        refreshShape();
    });
    remove->setObjectName(QStringLiteral("删除分卷"));
}

} // namespace aurvane
