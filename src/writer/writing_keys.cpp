#include "writer/writing_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace aurvane {
namespace {
using Place = WritingKeys::Place;
enum class Moment { Press, Release };
enum class Modifiers { Any, CtrlAlone };
using Command = WritingCommand;

// One row of the key table.
struct WritingKey {
    Place place;
    Moment moment;
    int key;
    Modifiers modifiers;
    Command command;
};

// `内容` tests Ctrl+A first, then F10, F12, F11 (and F9): one press runs at most one command.
constexpr WritingKey kKeyTable[] = {
    {Place::Content, Moment::Press, Qt::Key_A, Modifiers::CtrlAlone, Command::SelectAll},
    {Place::Content, Moment::Press, Qt::Key_F10, Modifiers::Any, Command::ChapterComplete},
    {Place::Content, Moment::Press, Qt::Key_F12, Modifiers::Any, Command::Statistics},
    {Place::Content, Moment::Press, Qt::Key_F11, Modifiers::Any, Command::WideList},
    {Place::Content, Moment::Press, Qt::Key_F9, Modifiers::Any, Command::History},
    {Place::Content, Moment::Release, Qt::Key_Escape, Modifiers::Any, Command::Hide},
    {Place::Content, Moment::Release, Qt::Key_Return, Modifiers::Any, Command::Paragraph},
    {Place::Content, Moment::Release, Qt::Key_Enter, Modifiers::Any, Command::Paragraph},
    {Place::Name, Moment::Press, Qt::Key_Escape, Modifiers::Any, Command::Hide},
    {Place::List, Moment::Press, Qt::Key_Escape, Modifiers::Any, Command::Hide}, // as the key help says
    {Place::Window, Moment::Press, Qt::Key_F10, Modifiers::Any, Command::ChapterComplete},
    {Place::Window, Moment::Press, Qt::Key_F12, Modifiers::Any, Command::Statistics},
    {Place::Window, Moment::Press, Qt::Key_F11, Modifiers::Any, Command::WideList},
    {Place::Window, Moment::Press, Qt::Key_F9, Modifiers::Any, Command::History},
    {Place::Window, Moment::Press, Qt::Key_F8, Modifiers::Any, Command::DaySettings},
};

constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// Set on a box for the moment the program gives it the focus with its caret already placed.
constexpr char kKeepCaret[] = "aurvaneKeepCaret";

bool modifiersMatch(Modifiers wanted, Qt::KeyboardModifiers held)
{
    return wanted == Modifiers::Any || (held & kCommandModifiers) == Qt::ControlModifier;
}

const WritingKey *findKey(Place place, Moment moment, const QKeyEvent *event)
{
    for (const WritingKey &row : kKeyTable)
        if (row.place == place && row.moment == moment && row.key == event->key()
            && modifiersMatch(row.modifiers, event->modifiers()))
            return &row;
    return nullptr;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that `内容` runs itself and the window's menu carries too: the box takes it, so that the
// menu's shortcut stays quiet and one press runs its command once.
bool contentTakesOverShortcut(int key)
{
    bool inContent = false;
    bool inMenu = false;
    for (const WritingKey &row : kKeyTable) {
        if (row.key != key || row.moment != Moment::Press)
            continue;
        inContent = inContent || row.place == Place::Content;
        inMenu = inMenu || row.place == Place::Window;
    }
    return inContent && inMenu;
}
} // namespace

void focusKeepingCaret(QWidget *box)
{
    box->setProperty(kKeepCaret, true);
    box->setFocus(Qt::OtherFocusReason);
    box->setProperty(kKeepCaret, QVariant());
}

QKeySequence writingMenuShortcut(WritingCommand command)
{
    for (const WritingKey &row : kKeyTable)
        if (row.place == Place::Window && row.command == command)
            return QKeySequence(row.key);
    return {};
}

WritingKeys::WritingKeys(QPlainTextEdit *content, QLineEdit *name, QListWidget *list, QObject *parent)
    : QObject(parent)
    , m_content(content)
    , m_name(name)
    , m_list(list)
{
    content->installEventFilter(this);
    name->installEventFilter(this);
    list->installEventFilter(this);
}

bool WritingKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_content && watched != m_name && watched != m_list)
        return QObject::eventFilter(watched, event);
    const Place place = watched == m_content ? Place::Content : watched == m_name ? Place::Name : Place::List;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (place == Place::Content && contentTakesOverShortcut(static_cast<QKeyEvent *>(event)->key())) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        return keyPress(place, static_cast<QKeyEvent *>(event));
    case QEvent::KeyRelease:
        keyRelease(place, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
        if (place != Place::List)
            focusIn(watched, static_cast<QFocusEvent *>(event));
        break;
    case QEvent::FocusOut:
        if (place == Place::Content)
            m_pressedInContent.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool WritingKeys::keyPress(Place place, QKeyEvent *event)
{
    const int key = event->key();
    if (place == Place::Content && findKey(Place::Content, Moment::Release, event))
        m_pressedInContent.insert(key);
    if (const WritingKey *row = findKey(place, Moment::Press, event))
        Q_EMIT commandRequested(row->command);
    if (place == Place::Content && isEnter(key)) {
        // Shift+Enter would put a line separator inside the paragraph; every Enter starts a new one.
        const Qt::KeyboardModifiers extra = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (extra) {
            QKeyEvent plain(QEvent::KeyPress, key, event->modifiers() & ~extra, event->text(),
                            event->isAutoRepeat(), event->count());
            QCoreApplication::sendEvent(m_content, &plain);
            return true;
        }
    }
    return false; // the box still gets every key
}

void WritingKeys::keyRelease(Place place, QKeyEvent *event)
{
    // Only `内容` acts on a release.
    if (place != Place::Content || event->isAutoRepeat())
        return;
    if (!m_pressedInContent.remove(event->key()))
        return;
    if (const WritingKey *row = findKey(Place::Content, Moment::Release, event))
        Q_EMIT commandRequested(row->command);
}

void WritingKeys::focusIn(QObject *watched, QFocusEvent *event)
{
    // Focus aid: the caret goes to the end of the text, nothing selected. A mouse click places it
    // itself; returning to the window (a closed message box, 开始码字) keeps it where the author left it,
    // but the window's first focus (at start-up) finds the caret where loading the chapter left it,
    // at the very start.
    const Qt::FocusReason reason = event->reason();
    const bool firstFocus = !m_hadFocus;
    m_hadFocus = true;
    if (reason == Qt::MouseFocusReason)
        return;
    if (!firstFocus && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason))
        return;
    if (watched->property(kKeepCaret).toBool())
        return;
    if (watched == m_name) {
        QTimer::singleShot(0, m_name, [name = m_name] {
            name->deselect();
            name->end(false);
        });
    } else {
        QTextCursor cursor = m_content->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_content->setTextCursor(cursor);
    }
}

} // namespace aurvane
