#pragma once

#include "storage/version_store.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

namespace aurvane {

class ChapterParagraphs;
class TimeMachine;
struct ParagraphChange;

// Takes the versions of the chapter on screen at the moments the writing window does not see itself:
// every five minutes while the text keeps changing, and before an edit that removes 200 characters or
// more at once. Nothing of it runs per keystroke beyond a flag and a look at the selection's length.
class VersionKeeper : public QObject
{
    Q_OBJECT
public:
    struct Chapter {
        qint64 recno = 0; // 0: no chapter on screen
        QString name;
        QString storedText; // what the record held at the last update tick
    };
    // Follows the changes of `content` through its paragraphs.
    VersionKeeper(TimeMachine *machine, QPlainTextEdit *content, ChapterParagraphs *paragraphs,
                  std::function<Chapter()> currentChapter, QObject *parent);

    // A version of the chapter on screen now, unless its text equals the newest one. True when stored.
    bool take(VersionReason reason);
    // On leaving the chapter: only when it changed since it was loaded or last versioned, so that
    // moving through the list costs nothing.
    bool takeOnLeaving();
    // The same, right before the program itself replaces much of the text (F12, a restore): the
    // removal that follows needs no version of its own.
    bool takeBeforeReplacing(VersionReason reason);

    // Around a change the program makes itself (loading a chapter, a restore): it is not an edit.
    void setLoading(bool loading) { m_loading = loading; }
    // The chapter on screen was just loaded or versioned: nothing has changed since.
    void markUnchanged();

Q_SIGNALS:
    // The companion file failed (the message names it); shown once per run.
    void companionTrouble(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextChanged(const ParagraphChange &change);
    // What a change really removed. An input method reports its whole paragraph removed and put back
    // at every step, so the paragraph as it was before the event is compared with what it holds now.
    int reallyRemoved(int position, int removed, int added);
    void rememberParagraphs();
    void onStillChanging();
    bool selectionIsLarge() const;
    static bool editsText(QEvent *event);

    TimeMachine *m_machine;
    QPlainTextEdit *m_content;
    std::function<Chapter()> m_currentChapter;
    QTimer m_stillChanging;
    bool m_changed = false;
    bool m_loading = false;
    bool m_bigEditCovered = false; // the version before the coming edit is already taken
    // The paragraphs around the caret before an input-method event (only when long enough to matter):
    // where they start, and their text with a paragraph separator after each.
    int m_beforeStart = -1;
    QString m_before;
};

} // namespace aurvane
