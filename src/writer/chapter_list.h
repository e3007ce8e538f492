#pragma once

#include <QListWidget>

namespace aurvane {

// `列表框`, the chapter list: one row per live record, with the quiet marks of the novel's shape (the
// state of a chapter as a small badge, a thin line above a volume's first chapter) and moving a
// chapter by dragging it. The rows themselves never move here: a drop asks for the move, and the
// window moves the chapters and renames the rows.
class ChapterList : public QListWidget
{
    Q_OBJECT
public:
    // Item data the marks are drawn from.
    enum Role {
        StateRole = Qt::UserRole + 1, // int: ChapterState; absent for a draft
        OpensVolumeRole,              // bool: the row is the first chapter of a volume
    };

    explicit ChapterList(QWidget *parent = nullptr);

    // The list rows, counted from 0, of the selected chapters in list order.
    QList<int> selectedRowsInOrder() const;
    // Where the chapter in row `from` lands when dropped at `position` (in the viewport), onto or above
    // the row there, or below it: its row once moved.
    int dropRow(int from, const QPoint &position, bool belowRow) const;

Q_SIGNALS:
    // A chapter was dropped: the chapter in row `from` is to sit in row `to` (rows as before the move).
    void moveRequested(int from, int to);

protected:
    void dropEvent(QDropEvent *event) override;
};

} // namespace aurvane
