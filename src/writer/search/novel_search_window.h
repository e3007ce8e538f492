#pragma once

#include "storage/search/finished_files.h"
#include "storage/search/novel_replace.h"
#include "storage/search/novel_search.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace aurvane {

class NovelEditor;
class SearchResultModel;

// The window `全文搜索`: searches the names and texts of every chapter as the author types (the finished
// chapter files and the recycle bin in groups of their own), jumps to a hit in the writing window, and
// replaces across the novel, safely: versions first, one transaction, and "撤销这次替换" to put it all back.
class NovelSearchWindow : public QWidget
{
    Q_OBJECT
public:
    // Takes the writing window to chapter row `row` (from 0) with the hit selected.
    using Jump = std::function<void(int row, SearchField field, int start, int length)>;

    NovelSearchWindow(QWidget *writingWindow, NovelSearch *search, NovelEditor *editor, Jump jump);
    ~NovelSearchWindow() override;

    // Brings the window forward with the query box focused and its text selected.
    void bringForward();
    // Searches now with the query and options as they stand.
    void search();
    void jumpToRow(int row);
    void replaceTicked();
    void undoReplacement();

    SearchResultModel *model() const { return m_model; }
    QListView *resultView() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SearchOptions options() const;
    void showSummary();
    void say(const QString &message, bool trouble = false);

    NovelSearch *m_search;
    NovelEditor *m_editor;
    Jump m_jump;
    QLineEdit *m_query = nullptr;
    QLineEdit *m_replacement = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    QCheckBox *m_regex = nullptr;
    QCheckBox *m_width = nullptr;
    QLabel *m_summary = nullptr;
    QListView *m_view = nullptr;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_undoButton = nullptr;
    QLabel *m_status = nullptr;
    SearchResultModel *m_model = nullptr;
    std::optional<SearchPattern> m_pattern;
    QTimer m_typing; // searches once the author pauses for a moment

    // The last replace, to undo it.
    struct FileChange {
        FinishedFile file;
        QString newText;
    };
    std::optional<NovelReplacement> m_done;
    QList<FileChange> m_filesDone;
    int m_doneItems = 0;
};

} // namespace aurvane
