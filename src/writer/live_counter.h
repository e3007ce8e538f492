#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QPlainTextEdit;
class QTextDocument;

namespace aurvane {

struct DayCount;

// Follows the live chapter count of a text box: each paragraph keeps its own count, and a change
// recounts only the paragraphs it touched, so a key press costs the same in a long chapter as in a
// short one.
class LiveCounter : public QObject
{
    Q_OBJECT
public:
    explicit LiveCounter(QPlainTextEdit *edit);
    ~LiveCounter() override;

    qint64 count() const;
    // The same split into its punctuation and the rest, as the daily figures need it.
    DayCount dayCount() const;

Q_SIGNALS:
    // After every change of the text, whatever made it.
    void countChanged(qint64 count);

private:
    void attach(QTextDocument *document);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void recountBlocks(int from, int to);

    QPlainTextEdit *m_edit;
    QPointer<QTextDocument> m_document;
    std::shared_ptr<DayCount> m_total; // shared with the paragraphs' counts, which may outlive this object
};

} // namespace aurvane
