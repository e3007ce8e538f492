/*
 * Swaps in a grey placeholder while a row's style option is being prepared, so the model is never
 * touched.
 */
#include "widgets/unnamed_item_delegate.h"

namespace aurvane {

QString UnnamedItemDelegate::placeholder()
{
    return QStringLiteral("（未命名）");
}

void UnnamedItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->text.isEmpty())
        return;
    // The style draws text only with this flag, which the base class sets only for a valid display
    // value.
    option->features |= QStyleOptionViewItem::HasDisplay;
    option->text = placeholder();
    option->palette.setColor(QPalette::Text, QColor(0x90, 0x90, 0x90));
    option->palette.setColor(QPalette::HighlightedText, QColor(0xdd, 0xdd, 0xdd)); // grey on the selection too
}

} // namespace aurvane
