#include "writer/chapter_text_edit.h"

#include "writer/edited_lines_layout.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

namespace aurvane {
namespace {
// Whether the key is the platform's undo or redo. QKeyEvent::matches() asks the theme for its list of
// bindings anew at every call, and this is asked at every key; the bindings stay while the program runs.
bool isUndoOrRedo(const QKeyEvent *event)
{
    static const QList<QKeySequence> bindings =
        QKeySequence::keyBindings(QKeySequence::Undo) + QKeySequence::keyBindings(QKeySequence::Redo);
    // As QKeyEvent::matches() compares: the keypad and group switch modifiers make no difference.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    return bindings.contains(QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key()))));
}
} // namespace

// One edit by the author, possibly nested (a paste key runs the paste): signals go out for the outermost.
class ChapterTextEdit::AuthorEdit
{
public:
    AuthorEdit(ChapterTextEdit *edit, Origin origin)
        : m_edit(edit)
        , m_outer(edit->m_origin)
    {
        if (m_edit->m_depth++ == 0) {
            m_edit->m_changed = false;
            m_edit->m_typed.clear();
            m_edit->m_pasted.clear();
            Q_EMIT m_edit->authorEditStarting();
        }
        m_edit->m_origin = origin;
    }
    ~AuthorEdit()
    {
        m_edit->m_origin = m_outer;
        if (--m_edit->m_depth == 0 && m_edit->m_changed)
            Q_EMIT m_edit->authorEdited(m_edit->m_typed, m_edit->m_pasted);
    }
    AuthorEdit(const AuthorEdit &) = delete;
    AuthorEdit &operator=(const AuthorEdit &) = delete;

private:
    ChapterTextEdit *m_edit;
    Origin m_outer;
};

ChapterTextEdit::ChapterTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    auto *text = new QTextDocument(this);
    m_layout = new EditedLinesLayout(text);
    text->setDocumentLayout(m_layout);
    setDocument(text);
    // The box repaints an edited paragraph from its first changed line, in place of the whole of it.
    disconnect(m_layout, &QPlainTextDocumentLayout::updateBlock, nullptr, nullptr);
    connect(m_layout, &QPlainTextDocumentLayout::updateBlock, this, &ChapterTextEdit::repaintChangedLines);
    connect(document(), &QTextDocument::contentsChange, this, &ChapterTextEdit::onContentsChange);
}

void ChapterTextEdit::repaintChangedLines(const QTextBlock &block)
{
    QRectF area = blockBoundingGeometry(block);
    area.setTop(area.top() + m_layout->changedLinesTop(block));
    area.setRight(qreal(INT_MAX)); // the paragraph may have grown shorter
    // Through the layout's own update signal, which the box turns into a repaint of its view.
    Q_EMIT m_layout->update(area);
}

void ChapterTextEdit::onContentsChange(int position, int, int charsAdded)
{
    if (m_origin == Origin::Program)
        return;
    m_changed = true;
    // Only keys and pastes report exact ranges; an input method's report spans its whole paragraph.
    if (charsAdded <= 0 || (m_origin != Origin::Typing && m_origin != Origin::Pasting))
        return;
    QTextCursor added(document());
    added.setPosition(position);
    added.setPosition(qMin(position + charsAdded, document()->characterCount() - 1), QTextCursor::KeepAnchor);
    (m_origin == Origin::Typing ? m_typed : m_pasted) += added.selectedText();
}

void ChapterTextEdit::keyPressEvent(QKeyEvent *event)
{
    AuthorEdit edit(this, isUndoOrRedo(event) ? Origin::Rearranging : Origin::Typing);
    QPlainTextEdit::keyPressEvent(event);
}

void ChapterTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Text still being composed is shown, not written; only the commit string reaches the chapter.
    AuthorEdit edit(this, Origin::InputMethod);
    QPlainTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty() && !isReadOnly()) {
        m_typed += event->commitString();
        m_changed = true;
    }
}

void ChapterTextEdit::insertFromMimeData(const QMimeData *source)
{
    AuthorEdit edit(this, m_droppingFromHere ? Origin::Rearranging : Origin::Pasting);
    QPlainTextEdit::insertFromMimeData(source);
}

void ChapterTextEdit::dropEvent(QDropEvent *event)
{
    // Text dragged within the chapter is moved or copied, not brought in: neither typed nor pasted.
    m_droppingFromHere = event->source() == this || event->source() == viewport();
    AuthorEdit edit(this, Origin::Pasting);
    QPlainTextEdit::dropEvent(event);
    m_droppingFromHere = false;
}

void ChapterTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's undo and delete are the author's; its paste is counted by insertFromMimeData().
    AuthorEdit edit(this, Origin::Rearranging);
    QPlainTextEdit::contextMenuEvent(event);
}

} // namespace aurvane
