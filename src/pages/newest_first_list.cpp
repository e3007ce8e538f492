#include "pages/newest_first_list.h"

#include "platform/file_io.h"
#include "platform/text_codec.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace aurvane {

void fillNewestFirst(QListWidget *list, const QString &path)
{
    const QSignalBlocker blocker(list);
    // Every item is one line of text: with one height for all, a directory of a million lines is laid
    // out in a second instead of measuring every item first (over ten seconds).
    list->setUniformItemSizes(true);
    list->clear();
    QStringList lines = decodeGb18030(readWholeFile(path)).split(QStringLiteral("\r\n"));
    // Every line the program writes ends with CR LF; the split leaves one empty piece behind it.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines))
        list->insertItem(0, line);
}

QString currentItemText(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->text() : QString();
}

} // namespace aurvane
