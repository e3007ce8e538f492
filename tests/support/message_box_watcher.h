#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

namespace aurvane::test {

// Answers the real modal message boxes the program opens and records what they said.
// Each box is answered with the next queued answer (OK when the queue is empty).
class MessageBoxWatcher : public QObject
{
    Q_OBJECT
public:
    struct Seen {
        QString text;
        QString caption;
        int icon = 0;        // QMessageBox::Icon
        int buttonCount = 0;
        bool answeredOk = true;
        QString defaultButton; // the caption Enter presses
    };

    MessageBoxWatcher();
    void queueAnswer(bool ok) { m_answers.append(ok); }
    // Each box is answered with OK (是 on a question) or Cancel (否).
    // Answers with the keys an author would press instead of clicking: Enter for OK, Esc for Cancel
    // (on a question, Enter picks whichever button is the default).
    void answerWithKeys(bool keys) { m_keys = keys; }
    const QList<Seen> &seen() const { return m_seen; }
    QStringList texts() const;
    void clear() { m_seen.clear(); }
    // Waits until `count` boxes in all have been answered.
    bool waitForBoxes(int count, int timeoutMs = 5000);

private:
    void poll();
    QTimer m_timer;
    QList<bool> m_answers;
    bool m_keys = false;
    QList<Seen> m_seen;
};

} // namespace aurvane::test
