#include "writer/version_keeper.h"

#include "storage/time_machine.h"
#include "writer/chapter_paragraphs.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace aurvane {
namespace {
constexpr int kBigEdit = 200;             // characters removed at once
constexpr int kStillChangingMs = 5 * 60'000;
} // namespace

VersionKeeper::VersionKeeper(TimeMachine *machine, QPlainTextEdit *content, ChapterParagraphs *paragraphs,
                             std::function<Chapter()> currentChapter, QObject *parent)
    : QObject(parent)
    , m_machine(machine)
    , m_content(content)
    , m_currentChapter(std::move(currentChapter))
    , m_stillChanging(this)
{
    m_stillChanging.setObjectName(QStringLiteral("版本时钟"));
    m_stillChanging.setSingleShot(true);
    m_stillChanging.setInterval(kStillChangingMs);
    connect(&m_stillChanging, &QTimer::timeout, this, &VersionKeeper::onStillChanging);
    connect(paragraphs, &ChapterParagraphs::changed, this, &VersionKeeper::onTextChanged);
    content->installEventFilter(this);
}

bool VersionKeeper::take(VersionReason reason)
{
    const Chapter chapter = m_currentChapter();
    if (chapter.recno <= 0 || !m_machine->isOpen())
        return false;
    const bool stored = m_machine->versions().take(chapter.recno, chapter.name, m_content->toPlainText(), reason);
    markUnchanged();
    if (const QString message = m_machine->takeMessage(); !message.isEmpty())
        Q_EMIT companionTrouble(message);
    return stored;
}

bool VersionKeeper::takeOnLeaving()
{
    return m_changed && take(VersionReason::LeftChapter);
}

bool VersionKeeper::takeBeforeReplacing(VersionReason reason)
{
    const bool stored = take(reason);
    m_bigEditCovered = true;
    return stored;
}

void VersionKeeper::markUnchanged()
{
    m_changed = false;
    m_stillChanging.stop();
}

void VersionKeeper::onTextChanged(const ParagraphChange &change)
{
    if (m_loading || (change.charsRemoved == 0 && change.charsAdded == 0))
        return;
    if (change.charsRemoved >= kBigEdit && !m_bigEditCovered
        && reallyRemoved(change.position, change.charsRemoved, change.charsAdded) >= kBigEdit) {
        // An edit no key or menu announced (an undo, a drop): the record still holds the text of the
        // last update tick, at most 100 ms old.
        const Chapter chapter = m_currentChapter();
        if (chapter.recno > 0 && m_machine->isOpen())
            m_machine->versions().take(chapter.recno, chapter.name, chapter.storedText, VersionReason::BeforeBigEdit);
        if (const QString message = m_machine->takeMessage(); !message.isEmpty())
            Q_EMIT companionTrouble(message);
    }
    m_bigEditCovered = false;
    m_changed = true;
    if (!m_stillChanging.isActive())
        m_stillChanging.start();
}

int VersionKeeper::reallyRemoved(int position, int removed, int added)
{
    if (m_beforeStart < 0 || position < m_beforeStart || position - m_beforeStart + removed > m_before.size())
        return removed;
    QTextDocument *document = m_content->document();
    // The same stretch now; the document's own end mark (the last paragraph's) is not text.
    const int end = m_beforeStart + int(m_before.size()) - removed + added;
    const int textEnd = qMin(end, document->characterCount() - 1);
    QTextCursor now(document);
    now.setPosition(m_beforeStart);
    now.setPosition(textEnd, QTextCursor::KeepAnchor);
    const QString current = now.selectedText() + QString(end - textEnd, QChar(QChar::ParagraphSeparator));
    const int offset = position - m_beforeStart;
    const QStringView inserted = QStringView(current).mid(offset, added);
    // A remembered text that does not fit the change (an edit no event announced came between) says
    // nothing: the report stands.
    if (current.size() != m_before.size() - removed + added || QStringView(current).left(offset) != QStringView(m_before).left(offset)
        || QStringView(current).mid(offset + added) != QStringView(m_before).mid(offset + removed)) {
        m_beforeStart = -1;
        return removed;
    }
    const QStringView gone = QStringView(m_before).mid(offset, removed);
    qsizetype same = 0;
    while (same < gone.size() && same < inserted.size() && gone[same] == inserted[same])
        ++same;
    qsizetype sameAtEnd = 0;
    while (sameAtEnd < gone.size() - same && sameAtEnd < inserted.size() - same
           && gone[gone.size() - 1 - sameAtEnd] == inserted[inserted.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    m_before = current; // the next step of the same event starts from here
    return int(gone.size() - same - sameAtEnd);
}

void VersionKeeper::rememberParagraphs()
{
    m_beforeStart = -1;
    m_before.clear();
    const QTextCursor cursor = m_content->textCursor();
    const QTextDocument *document = m_content->document();
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    const int start = first.position();
    const int end = last.position() + last.length(); // the separator after the last one included
    if (end - start < kBigEdit)
        return; // no step inside them can remove that much
    QTextCursor span(m_content->document());
    span.setPosition(start);
    span.setPosition(end - 1, QTextCursor::KeepAnchor);
    m_beforeStart = start;
    m_before = span.selectedText() + QChar(QChar::ParagraphSeparator);
}

void VersionKeeper::onStillChanging()
{
    if (m_changed)
        take(VersionReason::StillChanging);
}

bool VersionKeeper::selectionIsLarge() const
{
    const QTextCursor cursor = m_content->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart() >= kBigEdit;
}

bool VersionKeeper::editsText(QEvent *event)
{
    switch (event->type()) {
    case QEvent::InputMethod:
    case QEvent::ContextMenu: // its 粘贴, 剪切 and 删除 act on the selection
        return true;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        return !key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
               || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
    }
    default:
        return false;
    }
}

bool VersionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Before the box replaces a large selection: the exact text on screen, not the record's.
    if (watched == m_content && editsText(event) && selectionIsLarge())
        takeBeforeReplacing(VersionReason::BeforeBigEdit);
    // An input method's steps are judged against the paragraphs as they were (one copy of them per
    // event, and only of paragraphs long enough to matter); other edits report exact ranges.
    if (watched == m_content && editsText(event)) {
        if (event->type() == QEvent::InputMethod)
            rememberParagraphs();
        else
            m_beforeStart = -1;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace aurvane
