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
    // stays where it is; asked again while the group is shown, the focus goes into the name box with
    // its text selected.
    void open();
    // Enter in the name box, or 确认.
    void confirm();
    // Esc in the group, or 取消.
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showGroup();
    void closeGroup();
    void showMessageBox(const QString &text, bool problem, const QString &caption = {});

    QPlainTextEdit *m_content;
    QLineEdit *m_nameBox;
    QPushButton *m_confirmButton;
    QPushButton *m_cancelButton;
};

} // namespace aurvane
