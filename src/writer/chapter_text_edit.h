#pragma once

#include <QPlainTextEdit>

class QTextBlock;

namespace aurvane {

class EditedLinesLayout;

// The chapter text box `内容`: a plain text box that says which of its changes the author made and
// whether the characters were typed (keys, input-method commits) or pasted (paste, drop). Changes the
// program makes (loading a chapter, the paragraph indent) and undo are the author's edits of nothing new.
class ChapterTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ChapterTextEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    // Before a key, an input-method event, a paste or a drop reaches the text.
    void authorEditStarting();
    // After it, when it changed the text: what it typed and what it pasted (either may be empty, as for
    // a deletion or an input method still composing).
    void authorEdited(const QString &typed, const QString &pasted);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class Origin { Program, Typing, InputMethod, Pasting, Rearranging };
    class AuthorEdit;
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void repaintChangedLines(const QTextBlock &block);

    EditedLinesLayout *m_layout;
    Origin m_origin = Origin::Program;
    int m_depth = 0;
    bool m_droppingFromHere = false;
    bool m_changed = false;
    QString m_typed;
    QString m_pasted;
};

} // namespace aurvane
