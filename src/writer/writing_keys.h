#pragma once

#include <QKeySequence>
#include <QObject>
#include <QSet>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace aurvane {

// What a key of the writing window asks for.
enum class WritingCommand {
    SelectAll,       // Ctrl+A in `内容`
    ChapterComplete, // F10: the chapter-complete group
    Statistics,      // F12: 字数详细统计
    WideList,        // F11: 章节目录查看
    History,         // F9: 历史版本
    DaySettings,     // F8: 日更设置
    Hide,            // Esc: back to the main window
    Paragraph,       // Enter in `内容`: the paragraph aid
};

// Gives `box` (`内容` or `名称`) the focus without the focus aid: the program has placed the caret or
// selected a hit itself (the find bar closing, a jump to a search hit), and it must stay there.
void focusKeepingCaret(QWidget *box);

// The shortcut the hidden menu's item for `command` carries; empty when it has none.
QKeySequence writingMenuShortcut(WritingCommand command);

// The one key filter of `内容`, `名称` and `列表框`: it runs the key table, and places the caret at the end when
// the keyboard brings the focus into either box. It never swallows a key (the box still gets it), with
// one exception: Shift+Enter and Ctrl+Enter reach `内容` as a plain Enter.
class WritingKeys : public QObject
{
    Q_OBJECT
public:
    // Where a key of the table acts.
    enum class Place {
        Content, // `内容`, through this filter
        Name,    // `名称`, through this filter
        List,    // `列表框`, through this filter
        Window,  // the shortcut of the hidden menu's item, anywhere in the window
    };

    WritingKeys(QPlainTextEdit *content, QLineEdit *name, QListWidget *list, QObject *parent);

Q_SIGNALS:
    void commandRequested(WritingCommand command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(Place place, QKeyEvent *event);
    void keyRelease(Place place, QKeyEvent *event);
    void focusIn(QObject *watched, QFocusEvent *event);

    QPlainTextEdit *m_content;
    QLineEdit *m_name;
    QListWidget *m_list;
    // Keys whose press reached `内容`: only their release acts (the release of an Esc that closed a
    // message box, or of an Enter an input method took, is not meant for the window).
    QSet<int> m_pressedInContent;
    bool m_hadFocus = false; // `内容` or `名称` had the focus since the window was made
};

} // namespace aurvane
