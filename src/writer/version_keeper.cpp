#include "writer/version_keeper.h"

#include "storage/time_machine.h"
#include "writer/chapter_paragraphs.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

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
    if (change.charsRemoved >= kBigEdit && !m_bigEditCovered) {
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
    return QObject::eventFilter(watched, event);
}

} // namespace aurvane
