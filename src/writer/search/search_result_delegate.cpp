/*
 * Paints a hit row in three runs on one line: the text before the hit, the hit in bold on a
 * coloured box, and the text after it. The style draws the rest of the row first, and the texts
 * come from the model's own roles. Other rows are left to the standard delegate.
 */
#include "writer/search/search_result_delegate.h"

#include "writer/search/search_result_model.h"

#include <QApplication>
#include <QPainter>

namespace aurvane {

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    using Model = SearchResultModel;
    if (Model::RowKind(index.data(Model::KindRole).toInt()) != Model::RowKind::Hit) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // With the text emptied, the style draws only the background, selection and check box;
    // otherwise the row's text would show twice.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(16, 0, -2, 0);
    const QString before = index.data(Model::BeforeRole).toString();
    const QString hit = index.data(Model::HitRole).toString();
    const QString after = index.data(Model::AfterRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont marked = option.font;
    marked.setBold(true);
    const QFontMetrics plain(option.font);
    const QFontMetrics bold(marked);
    // Each run takes its width off the left of the room. In a room of 300 pixels, a first run of
    // 120 leaves 180 for the next, which is elided to fit.
    const auto draw = [&](const QString &text, const QFontMetrics &metrics) {
        const QString shown = metrics.elidedText(text, Qt::ElideRight, room.width());
        const int width = metrics.horizontalAdvance(shown);
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter, shown);
        room.setLeft(room.left() + width);
    };
    draw(before, plain);
    // Measured before draw() moves the left edge past the hit.
    const QRect hitBox(room.left(), room.top() + 1, qMin(bold.horizontalAdvance(hit), room.width()), room.height() - 2);
    painter->fillRect(hitBox, QColor(255, 200, 60));
    painter->setFont(marked);
    painter->setPen(Qt::black);
    draw(hit, bold);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    draw(after, plain);
    painter->restore();
}

} // namespace aurvane
