#include "writer/writing_aids.h"

#include "platform/gui/message_box.h"
#include "writer/auto_save_timer.h"
#include "writer/chapter_complete_group.h"
#include "writer/live_counter.h"
#include "writer/model/half_width.h"
#include "writer/model/word_statistics.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace aurvane {
namespace {
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isCommandKey(int key)
{
    return key == Qt::Key_F10 || key == Qt::Key_F11 || key == Qt::Key_F12;
}
} // namespace

WritingAids::WritingAids(QWidget *window, QPlainTextEdit *content, QLineEdit *name, QLabel *countLabel)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_name(name)
{
    m_menuBar = new QMenuBar(window);
    m_menuBar->setObjectName(QStringLiteral("菜单"));
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->hide();
    m_chapterComplete = addMenuItem(QStringLiteral("本章完成"), QKeySequence(Qt::Key_F10));
    m_statistics = addMenuItem(QStringLiteral("字数详细统计"), QKeySequence(Qt::Key_F12));
    m_wideList = addMenuItem(QStringLiteral("章节目录查看"), QKeySequence(Qt::Key_F11));
    m_autoSave = addMenuItem(QStringLiteral("自动保存内容"), QKeySequence());
    m_autoSave->setCheckable(true);
    m_autoSave->setChecked(true);

    auto *group = new ChapterCompleteGroup(window, content);
    connect(m_chapterComplete, &QAction::triggered, group, &ChapterCompleteGroup::open);
    connect(m_statistics, &QAction::triggered, this, &WritingAids::showStatistics);
    connect(m_wideList, &QAction::triggered, this, &WritingAids::wideListRequested);

    auto *counter = new LiveCounter(content);
    countLabel->setText(QString::number(counter->count()));
    connect(counter, &LiveCounter::countChanged, countLabel,
            [countLabel](qint64 count) { countLabel->setText(QString::number(count)); });

    m_autoSaveTimer = new AutoSaveTimer(this, content, m_autoSave);

    content->installEventFilter(this);
    name->installEventFilter(this);
}

QAction *WritingAids::addMenuItem(const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = m_menuBar->addAction(caption);
    action->setObjectName(caption);
    action->setShortcut(shortcut);
    // The menu bar stays hidden; on the window the shortcuts still work.
    m_window->addAction(action);
    return action;
}

bool WritingAids::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // `内容` takes F10 to F12 itself, with any modifier, so the window shortcut stays quiet and
            // a key press runs its command once.
            if (isCommandKey(static_cast<QKeyEvent *>(event)->key())) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            return contentKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease:
            contentKeyRelease(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::FocusOut:
            m_enterPressed = false;
            m_escapePressed = false;
            break;
        default:
            break;
        }
    } else if (watched == m_name && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Q_EMIT hideRequested();
    }
    return QObject::eventFilter(watched, event);
}

bool WritingAids::contentKeyPress(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_A && (event->modifiers() & kCommandModifiers) == Qt::ControlModifier)
        m_content->selectAll();
    else if (key == Qt::Key_F10)
        m_chapterComplete->trigger();
    else if (key == Qt::Key_F12)
        m_statistics->trigger();
    else if (key == Qt::Key_F11)
        m_wideList->trigger();
    else if (key == Qt::Key_Escape)
        m_escapePressed = true;
    else if (isEnter(key)) {
        m_enterPressed = true;
        // Shift+Enter would put a line separator inside the paragraph; every Enter starts a new one.
        const Qt::KeyboardModifiers extra = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (extra) {
            QKeyEvent plain(QEvent::KeyPress, key, event->modifiers() & ~extra, event->text(),
                            event->isAutoRepeat(), event->count());
            QCoreApplication::sendEvent(m_content, &plain);
            return true;
        }
    }
    return false; // the edit box still gets every key
}

void WritingAids::contentKeyRelease(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Escape && m_escapePressed) {
        // Only an Esc pressed here: the release of an Esc that closed a message box is not meant
        // for the window.
        m_escapePressed = false;
        Q_EMIT hideRequested();
    } else if (isEnter(event->key()) && m_enterPressed) {
        // An Enter that an input method took never reached the box and adds no paragraph.
        m_enterPressed = false;
        addParagraph();
    }
}

void WritingAids::addParagraph()
{
    // Where the typed line break went: the empty line and the indent follow it at the caret, so an
    // Enter in the middle of the chapter leaves the author in the passage being edited.
    QTextCursor cursor = m_content->textCursor();
    cursor.clearSelection();
    cursor.insertText(QStringLiteral("\n    "));
    m_content->setTextCursor(cursor);
    m_content->ensureCursorVisible();
}

QString WritingAids::convertToHalfWidth()
{
    const QString text = m_content->toPlainText();
    const QString converted = toHalfWidth(text);
    if (converted == text)
        return text;
    // One undoable edit; the text keeps its length, so caret, selection and scroll position stay.
    const int anchor = m_content->textCursor().anchor();
    const int position = m_content->textCursor().position();
    const int vertical = m_content->verticalScrollBar()->value();
    const int horizontal = m_content->horizontalScrollBar()->value();
    QTextCursor all(m_content->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(converted);
    all.endEditBlock();
    QTextCursor after(m_content->document());
    after.setPosition(anchor);
    after.setPosition(position, QTextCursor::KeepAnchor);
    m_content->setTextCursor(after);
    m_content->verticalScrollBar()->setValue(vertical);
    m_content->horizontalScrollBar()->setValue(horizontal);
    return converted;
}

void WritingAids::showStatistics()
{
    // One snapshot, one pass: what is counted is exactly the text written back.
    const WordStatistics statistics = scanWordStatistics(convertToHalfWidth());
    showMessage(m_window, wordStatisticsMessage(statistics), MessageStyle::Plain, wordStatisticsTitle());
}

} // namespace aurvane
