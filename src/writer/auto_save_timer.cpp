#include "writer/auto_save_timer.h"

#include <QAction>
#include <QPlainTextEdit>

namespace aurvane {
namespace {
// A save writes (and flushes to disk) the whole chapter: 15 ms for a million characters, a few ms even
// for a short one. Waiting for a pause keeps that off every keystroke; the chapter database holds
// the text within 100 ms anyway.
constexpr int kPauseMs = 300;
constexpr qint64 kLongestDelayMs = 2000;
} // namespace

AutoSaveTimer::AutoSaveTimer(QObject *parent, QPlainTextEdit *content, QAction *enabledSwitch)
    : QObject(parent)
    , m_content(content)
    , m_switch(enabledSwitch)
    , m_timer(this)
    , m_pause(this)
{
    m_timer.setObjectName(QStringLiteral("时钟2"));
    m_timer.setInterval(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSaveTimer::noteChange);
    m_pause.setInterval(kPauseMs);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &AutoSaveTimer::save);
    connect(content, &QPlainTextEdit::textChanged, this, &AutoSaveTimer::arm);
    connect(enabledSwitch, &QAction::toggled, this, &AutoSaveTimer::arm);
    arm();
}

void AutoSaveTimer::arm()
{
    if (m_switch->isChecked())
        m_timer.start();
}

void AutoSaveTimer::noteChange()
{
    if (!m_unsaved.isValid()) {
        // The text loaded before any typing is written at once.
        if (m_file.hasWritten())
            m_unsaved.start();
        else
            return save();
    }
    // Typing that never pauses still reaches the file every couple of seconds.
    if (m_unsaved.elapsed() >= kLongestDelayMs)
        save();
    else
        m_pause.start();
}

void AutoSaveTimer::save()
{
    m_pause.stop();
    m_unsaved.invalidate();
    if (!m_switch->isChecked())
        return;
    // A failed write stays quiet (a box on every keystroke would stop the author) and is tried again
    // every 100 ms, so the file catches up once there is room, even when no more typing comes.
    if (!m_file.save(m_content->toPlainText()).ok)
        QTimer::singleShot(100, this, &AutoSaveTimer::arm);
}

} // namespace aurvane
