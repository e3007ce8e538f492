#pragma once

#include <QStyledItemDelegate>

namespace aurvane {

// Paints a hit row of 全文搜索 with its context and the hit itself marked.
class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace aurvane
