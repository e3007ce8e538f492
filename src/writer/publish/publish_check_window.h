#pragma once

#include "storage/novel/novel_reader.h"

#include <QDialog>
#include <QHash>
#include <QSet>

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTreeView;

namespace aurvane {

class CheckFindingsModel;
class PublishTools;
class WritingWindow;

// 发布前检查: a window beside the writing window that lists what to look at before publishing, for the
// chapter on screen, all chapters or a range. A finding opens its place in the chapter; "忽略" hides it
// for that chapter from then on.
class PublishCheckWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Scope { OnScreen, All, Range };

    PublishCheckWindow(WritingWindow *window, PublishTools *tools);

    void setScope(Scope scope, int first = 1, int last = 1);
    // Runs the checks over the chosen chapters (the one on screen as it is on screen).
    void runCheck();
    // Shows the place of the finding in this row of the list (as sorted on screen).
    void jumpTo(int row);
    // Sets the finding in this row aside for its chapter.
    void ignore(int row);

    CheckFindingsModel *findings() const { return m_model; }
    QTreeView *view() const { return m_view; }

private:
    int sourceRow(int row) const;

    WritingWindow *m_window;
    PublishTools *m_tools;
    NovelReader m_reader;
    QComboBox *m_scope;
    QSpinBox *m_first;
    QSpinBox *m_last;
    QLabel *m_termsLine;
    QLabel *m_summary;
    CheckFindingsModel *m_model;
    QSortFilterProxyModel *m_sorted;
    QTreeView *m_view;
    QPushButton *m_ignore;
    QHash<qint64, QSet<QString>> m_ignoredThisRun; // when the companion file cannot keep them
};

} // namespace aurvane
