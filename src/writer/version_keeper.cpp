#include "writer/version_keeper.h"

#include "storage/time_machine.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace aurvane {
namespace {
constexpr int kBigEdit = 200;             // characters removed at once
constexpr int kStillChangingMs = 5 * 60'000;
} // namespace

VersionKeeper::VersionKeeper(TimeMachine *machine, QPlainTextEdit *content, std::function<Chapter()> currentChapter,
                             QObject *parent)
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
    connect(content->document(), &QTextDocument::contentsChange, this, &VersionKeeper::onContentsChange);
    content->installEventFilter(this);
}

void VersionKeeper::take(VersionReason reason)
{
    const Chapter chapter = m_currentChapter();
    if (chapter.recno <= 0 || !m_machine->isOpen())
        return;
    m_machine->versions().take(chapter.recno, chapter.name, m_content->toPlainText(), reason);
    markUnchanged();
}

void VersionKeeper::markUnchanged()
{
    m_changed = false;
    m_stillChanging.stop();
}

void VersionKeeper::onContentsChange(int, int removed, int added)
{
    if (m_loading || (removed == 0 && added == 0))
        return;
    if (removed >= kBigEdit && !m_bigEditCovered) {
        // An edit no key or menu announced (an undo, a drop): the record still holds the text of the
        // last update tick, at most 100 ms old.
        const Chapter chapter = m_currentChapter();
        if (chapter.recno > 0 && m_machine->isOpen())
            m_machine->versions().take(chapter.recno, chapter.name, chapter.storedText, VersionReason::BeforeBigEdit);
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
    if (watched == m_content && editsText(event) && selectionIsLarge()) {
        take(VersionReason::BeforeBigEdit);
        m_bigEditCovered = true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace aurvane
