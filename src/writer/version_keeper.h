#pragma once

#include "storage/version_store.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QPlainTextEdit;

namespace aurvane {

class TimeMachine;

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
    VersionKeeper(TimeMachine *machine, QPlainTextEdit *content, std::function<Chapter()> currentChapter,
                  QObject *parent);

    // A version of the chapter on screen now, unless its text equals the newest one.
    void take(VersionReason reason);

    // Around a change the program makes itself (loading a chapter, a restore): it is not an edit.
    void setLoading(bool loading) { m_loading = loading; }
    // The chapter on screen was just loaded or versioned: nothing has changed since.
    void markUnchanged();

    QTimer *stillChangingTimer() { return &m_stillChanging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onContentsChange(int position, int removed, int added);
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
};

} // namespace aurvane
