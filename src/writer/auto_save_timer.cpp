#include "writer/auto_save_timer.h"

#include "writer/chapter_paragraphs.h"

#include <QAction>

namespace aurvane {
namespace {
constexpr int kFlushWhileTypingMs = 5'000;
constexpr int kFlushAfterPauseMs = 1'000;
constexpr int kSaveDelayMs = 1; // `时钟2`: right after the change, once the key is handled
constexpr int kRetryAfterFailureMs = 100;
} // namespace

AutoSaveTimer::AutoSaveTimer(QObject *parent, ChapterParagraphs *paragraphs, QAction *enabledSwitch)
    : QObject(parent)
    , m_text(paragraphs)
    , m_switch(enabledSwitch)
    , m_timer(this)
    , m_pauseFlush(this)
{
    m_timer.setObjectName(QStringLiteral("时钟2"));
    m_timer.setInterval(kSaveDelayMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSaveTimer::save);
    m_pauseFlush.setInterval(kFlushAfterPauseMs);
    m_pauseFlush.setSingleShot(true);
    connect(&m_pauseFlush, &QTimer::timeout, this, &AutoSaveTimer::flush);
    connect(m_text, &ChapterParagraphs::changed, this, [this](const ParagraphChange &change) {
        m_file.noteChangedFrom(change.firstChangedByte); // also while the switch is off
        arm();
    });
    connect(enabledSwitch, &QAction::toggled, this, &AutoSaveTimer::arm);
    arm();
}

void AutoSaveTimer::arm()
{
    if (m_switch->isChecked())
        m_timer.start();
}

void AutoSaveTimer::save()
{
    if (!m_switch->isChecked())
        return;
    // A failed write raises no box (one on every keystroke would stop the author; the window shows a
    // notice instead) and is tried again every 100 ms, so the file catches up once there is room,
    // even when no more typing comes.
    const Result<> result = m_file.save(m_text->bytes(), m_text->revision());
    Q_EMIT saved(result.ok(), result.message());
    if (!result) {
        QTimer::singleShot(kRetryAfterFailureMs, this, &AutoSaveTimer::arm);
        return;
    }
    if (!m_file.hasUnflushedWrite())
        return;
    // The first save of a burst of typing opens the 5 s window; the pause or its end flushes.
    if (!m_sinceFlush.isValid())
        m_sinceFlush.start();
    if (m_sinceFlush.elapsed() >= kFlushWhileTypingMs)
        flush();
    else
        m_pauseFlush.start();
}

void AutoSaveTimer::flush()
{
    m_pauseFlush.stop();
    m_sinceFlush.invalidate();
    if (m_file.hasUnflushedWrite())
        m_file.flushInBackground();
}

} // namespace aurvane
