#include "writer/chapter_list.h"

#include <QDropEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace aurvane {
namespace {

// Draws a row as usual, then its marks: they must not take room from the chapter's name.
class ChapterRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        if (index.data(ChapterList::OpensVolumeRole).toBool()) {
            painter->setPen(QPen(QColor(120, 100, 60), 1));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
        }
        const int state = index.data(ChapterList::StateRole).toInt();
        if (state != 0) {
            // 存稿 green, 已发布 grey: a dot at the row's right end.
            const QColor colour = state == 1 ? QColor(40, 150, 60) : QColor(150, 150, 150);
            // A long name runs past the visible part of the row: the dot stays in sight.
            int right = option.rect.right();
            if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
                right = qMin(right, view->viewport()->width() - 1);
            const int size = 6;
            const QRect dot(right - size - 3, option.rect.center().y() - size / 2, size, size);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colour);
            painter->drawEllipse(dot);
        }
        painter->restore();
    }
};

} // namespace

ChapterList::ChapterList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new ChapterRowDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
}

QList<int> ChapterList::selectedRowsInOrder() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ChapterList::dropRow(int from, const QPoint &position, bool belowRow) const
{
    const QModelIndex target = indexAt(position);
    int to = target.isValid() ? target.row() : count() - 1;
    if (target.isValid() && belowRow)
        ++to;
    // A row dropped below itself lands one row higher once it is taken out.
    if (target.isValid() && to > from)
        --to;
    return qBound(0, to, count() - 1);
}

void ChapterList::dropEvent(QDropEvent *event)
{
    const int from = currentRow();
    const int to = dropRow(from, event->position().toPoint(), dropIndicatorPosition() == QAbstractItemView::BelowItem);
    // The view must not move or remove the rows itself: the chapters move first, then the names.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (from >= 0 && to != from)
        QTimer::singleShot(0, this, [this, from, to] { Q_EMIT moveRequested(from, to); });
}

} // namespace aurvane
