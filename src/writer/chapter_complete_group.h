#pragma once

#include <QGroupBox>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace aurvane {

// The small panel `分组框1` that asks for the name of a finished chapter and stores the chapter file and
// its line in the chapter directory.
class ChapterCompleteGroup : public QGroupBox
{
    Q_OBJECT
public:
    // A hidden child of `window` at its stored bounds, above the other controls; `content` is read on
    // confirmation.
    ChapterCompleteGroup(QWidget *window, QPlainTextEdit *content);

    // The chapter-complete command: show the group. The name box keeps its last text and the focus
    // stays where it is.
    void open();
    void confirm();
    void cancel();

private:
    void closeGroup();
    void showMessageBox(const QString &text, bool problem, const QString &caption = {});

    QPlainTextEdit *m_content;
    QLineEdit *m_nameBox;
    QPushButton *m_confirmButton;
    QPushButton *m_cancelButton;
};

} // namespace aurvane
