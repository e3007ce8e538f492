#pragma once

#include "storage/search/novel_replace.h"
#include "storage/version_store.h"

#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace aurvane {

class ChapterBook;
class DayRecorder;
class NovelReader;
class TimeMachine;

// Changes several chapters of the novel at once for the writing window (a replace across the novel
// and its undo): versions and the records through the storage, in one transaction; the chapter on
// screen through its undo stack, so the chapter update writes it as for any edit; the list's names and
// the day figures' total follow. Nothing of it counts as typed or pasted.
class NovelEditor
{
public:
    struct Window {
        ChapterBook *book = nullptr;
        TimeMachine *machine = nullptr; // may be null: no versions then
        NovelReader *reader = nullptr;  // for the list rows of the chapters changed
        QPlainTextEdit *content = nullptr;
        QLineEdit *name = nullptr;
        QListWidget *list = nullptr;
        std::function<qint64()> shownRecord;         // the record of the chapter on screen; 0 when none
        std::function<void()> writeOnScreen;        // the chapter on screen into its record now
        std::function<void(VersionReason)> beforeOnScreenChange; // the version keeper covers the coming change
        std::function<DayRecorder *()> days;
    };
    explicit NovelEditor(Window window);

    Result<NovelReplacement> replace(QList<ChapterChange> changes, const QString &query, const QString &replacement);
    // The names of the chapters changed since the replace was done.
    QStringList changedSince(const NovelReplacement &done);
    Result<> undo(const NovelReplacement &done);

private:
    // Puts the records' new state on screen, in the list and in the day figures; `before` and `after`
    // are the texts (widget form) of each chapter.
    void follow(const QList<qint64> &recnos, const QStringList &namesAfter, const QStringList &textsBefore,
                const QStringList &textsAfter, VersionReason reason);
    void changeOnScreen(const QString &name, const QString &text, VersionReason reason);

    Window m_window;
};

} // namespace aurvane
