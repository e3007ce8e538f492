#pragma once

#include "storage/auto_save.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QAction;

namespace aurvane {

class ChapterParagraphs;

// Drives the auto-save of the writing window: the 1 ms single-shot timer `时钟2`, armed by every change
// of the text while the switch is ticked, writes the text; an idle window wakes nothing and writes
// nothing. The disk is asked to keep the file at most every 5 s while typing, and once typing pauses
// for a second: a file renamed into place fully written already survives a killed program.
class AutoSaveTimer : public QObject
{
    Q_OBJECT
public:
    // Saves once soon after creation, so the file holds a chapter loaded before any typing.
    AutoSaveTimer(QObject *parent, ChapterParagraphs *paragraphs, QAction *enabledSwitch);

Q_SIGNALS:
    // After every save: whether the file now holds the text, and if not, why (naming the file).
    void saved(bool ok, const QString &message);

private:
    void arm();
    void save();
    void flush();

    ChapterParagraphs *m_text;
    QAction *m_switch;
    QTimer m_timer;
    QTimer m_pauseFlush;
    QElapsedTimer m_sinceFlush;
    AutoSaveFile m_file;
};

} // namespace aurvane
