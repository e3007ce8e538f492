#pragma once

#include <QString>

class QListWidget;

namespace aurvane {

// Rebuilds a list from a line file (GB18030, CR LF): every line goes on top, so the last line of the
// file stands first. The empty piece after the final CR LF is not listed; any other empty line is.
// No selection is made and no selection signal is raised.
void fillNewestFirst(QListWidget *list, const QString &path);

// The text of the list's current item, or an empty text when none is current.
QString currentItemText(const QListWidget *list);

} // namespace aurvane
