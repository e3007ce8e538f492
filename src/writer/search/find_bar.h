#pragma once

#include "storage/search/search_pattern.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace aurvane {

class ChapterParagraphs;

// The find bar `查找栏` of the writing window (Ctrl+F, and Ctrl+H with its replace box): finds in the
// chapter on screen, marks every hit in sight (the current one apart) and replaces. It is a slim bar
// under `内容`, not a dialog; Esc closes it and gives `内容` back with the current hit selected.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    // Its commands (查找 Ctrl+F, 替换 Ctrl+H, 查找下一个 F3, 查找上一个 Shift+F3) go on `window` and into
    // the hidden menu `menu` when there is one.
    FindBar(QWidget *window, QPlainTextEdit *content, ChapterParagraphs *paragraphs, QMenuBar *menu);

    void openFind();
    void openReplace();
    void findNext();
    void findPrevious();
    void replaceCurrent();
    void replaceAll();
    // Hides the bar and puts the focus back into `内容`, the current hit selected.
    void closeBar();

    // The hits of the query in the chapter, as last found.
    const std::vector<TextMatch> &hits() const { return m_hits; }
    int currentHit() const { return m_current; }
    bool replacing() const;

Q_SIGNALS:
    // Before "全部替换" changes the chapter: the window keeps a version of it.
    void aboutToReplaceAll();
    // The bar was shown or hidden: the window makes room for it.
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open(bool withReplace);
    // Finds every hit again; the current one becomes the first at or after `from`.
    void refind(int from);
    void moveTo(int index, bool forward, bool wrapped);
    void markHitsInSight();
    void showStatus(const QString &wrapNote = {});
    SearchOptions options() const;
    QString selectedQuery() const;

    QPlainTextEdit *m_content;
    QLineEdit *m_query = nullptr;
    QLineEdit *m_replacement = nullptr;
    QWidget *m_replaceRow = nullptr;
    QLabel *m_replaceLabel = nullptr;
    QCheckBox *m_caseSensitive = nullptr;
    QCheckBox *m_regex = nullptr;
    QCheckBox *m_width = nullptr;
    QLabel *m_status = nullptr;
    std::optional<SearchPattern> m_pattern;
    QString m_error;
    std::vector<TextMatch> m_hits;
    int m_current = -1;
    int m_origin = 0;       // where the caret was when the bar opened: hits count from there
    QTimer m_textChanged;   // the chapter changed while the bar is open: find again, once typing pauses
    bool m_changingText = false;
};

} // namespace aurvane
