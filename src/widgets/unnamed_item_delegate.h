#pragma once

#include <QStyledItemDelegate>

namespace aurvane {

// Draws a list item whose text is empty as "（未命名）" in grey, so that a chapter without a name is
// not a blank row. Display only: the item keeps its empty text for everything that reads it.
class UnnamedItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QString placeholder();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace aurvane
