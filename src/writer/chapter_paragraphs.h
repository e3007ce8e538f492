#pragma once

#include "writer/model/paragraph_ledger.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QPlainTextEdit;
class QTextDocument;

namespace aurvane {

// One change of the chapter text, as every reader of the paragraphs gets it.
struct ParagraphChange {
    int first = 0;                // the first paragraph that changed
    int removed = 0;              // the paragraphs it and the ones after it replaced
    int added = 0;                // the paragraphs now in their place
    int position = 0;             // as the document reported the change
    int charsRemoved = 0;
    int charsAdded = 0;
    qsizetype firstChangedByte = 0; // the stored bytes before it are as they were
    DayCount totals;              // the live count of the whole chapter, its punctuation apart
    quint64 revision = 0;         // equal revisions, equal chapter
};

// The paragraph ledger of a text box: the one reader of the document's changed paragraphs. It works
// out the changed range once per change, brings the ledger up to date and tells its subscribers (the
// live count, the chapter update, the auto-save, the versions, the daily figures) in one signal.
// Text-block user data stays free for highlighters.
class ChapterParagraphs : public QObject
{
    Q_OBJECT
public:
    // Follows the box's document, and any document later set on it; the box owns it.
    explicit ChapterParagraphs(QPlainTextEdit *edit);

    const ParagraphLedger &ledger() const { return m_ledger; }
    const DayCount &totals() const { return m_ledger.totals(); }
    // Exactly toDiskText(edit->toPlainText()).
    const QByteArray &bytes() const { return m_ledger.bytes(); }
    QByteArrayView bytesWithoutLeadingSpaces() const { return m_ledger.bytesWithoutLeadingSpaces(); }
    qsizetype leadingFullWidthSpaces() const { return m_ledger.leadingFullWidthSpaces(); }
    quint64 revision() const { return m_ledger.revision(); }

    // Tells the ledger the text the box is about to be given as a whole (a chapter being loaded), so
    // that it need not read the document back, and, when known, its stored form (exactly
    // toDiskText(text)), so that it need not encode it; call again with no text once it is given.
    // Ignored where the document would not hold the text unchanged.
    void expectWholeText(const QString &text = QString(), const QByteArray &stored = QByteArray())
    {
        m_expectedText = text;
        m_expectedStored = stored;
    }

Q_SIGNALS:
    // After every change of the text, whatever made it, once the ledger follows it.
    void changed(const aurvane::ParagraphChange &change);

private:
    void attach(QTextDocument *document);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void takeWholeText();

    QPlainTextEdit *m_edit;
    QPointer<QTextDocument> m_document;
    ParagraphLedger m_ledger;
    QString m_expectedText;
    QByteArray m_expectedStored;
};

} // namespace aurvane
