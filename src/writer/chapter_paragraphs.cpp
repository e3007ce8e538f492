#include "writer/chapter_paragraphs.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace aurvane {

ChapterParagraphs::ChapterParagraphs(QPlainTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    attach(edit->document());
    // Catches a document swapped in by setDocument(); the ordinary path is contentsChange below.
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_edit->document() == m_document)
            return;
        const int before = m_ledger.paragraphCount();
        attach(m_edit->document());
        ParagraphChange change;
        change.removed = before;
        change.added = m_ledger.paragraphCount();
        change.totals = m_ledger.totals();
        change.revision = m_ledger.revision();
        Q_EMIT changed(change);
    });
}

void ChapterParagraphs::attach(QTextDocument *document)
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    connect(document, &QTextDocument::contentsChange, this, &ChapterParagraphs::onContentsChange);
    takeWholeText();
}

void ChapterParagraphs::takeWholeText()
{
    // The text being loaded is the document's text unless the document made more paragraphs of it
    // (a CR, a paragraph separator) or could not hold it yet: giving a text as a whole empties the
    // document first, with a change of its own, so the expected text stays until it is withdrawn.
    const bool expected = !m_expectedText.isEmpty() && m_expectedText.size() == m_document->characterCount() - 1;
    if (expected)
        m_ledger.reset(m_expectedText, m_expectedStored);
    else
        m_ledger.reset(m_document->toPlainText());
    if (m_ledger.paragraphCount() == m_document->blockCount())
        return;
    // Paragraphs holding a line separator or a frame mark: taken one by one.
    QStringList paragraphs;
    paragraphs.reserve(m_document->blockCount());
    for (QTextBlock block = m_document->firstBlock(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    m_ledger.replace(0, m_ledger.paragraphCount(), paragraphs);
}

void ChapterParagraphs::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    // Paragraphs before the one holding `position` and after the one holding the end of the
    // insertion are untouched; the difference in paragraph count says how many old ones the
    // touched new ones replace.
    const QTextBlock first = m_document->findBlock(position);
    QTextBlock last = m_document->findBlock(position + charsAdded);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int firstNumber = first.isValid() ? first.blockNumber() : 0;
    const int newCount = last.blockNumber() - firstNumber + 1;
    const int known = m_ledger.paragraphCount();
    const int oldCount = newCount - (m_document->blockCount() - known);

    ParagraphChange change;
    change.position = position;
    change.charsRemoved = charsRemoved;
    change.charsAdded = charsAdded;
    const bool followable = first.isValid() && oldCount >= 1 && firstNumber + oldCount <= known;
    const bool everything = firstNumber == 0 && oldCount == known && !last.next().isValid();
    if (!followable || everything) {
        // Not a change to follow piece by piece, or the whole text replaced (a chapter loaded).
        takeWholeText();
        change.removed = known;
        change.added = m_ledger.paragraphCount();
    } else {
        QStringList paragraphs;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            paragraphs.append(block.text());
            if (block == last)
                break;
        }
        change.first = firstNumber;
        change.removed = oldCount;
        change.added = newCount;
        change.firstChangedByte = m_ledger.replace(firstNumber, oldCount, paragraphs);
    }
    change.totals = m_ledger.totals();
    change.revision = m_ledger.revision();
    Q_EMIT changed(change);
}

} // namespace aurvane
