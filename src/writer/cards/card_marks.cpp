/*
 * Keeps a list of card mentions for each paragraph of a text box, underlines them and answers
 * tooltips over them. Setting the cards builds a matcher and scans the whole document; after that,
 * paragraph changes replace just the affected entries. The highlighter and the tooltip code both
 * read this one list, so entry n must describe text block n. With no terms to match, the list
 * stays empty and the highlighter is detached.
 */
#include "writer/cards/card_marks.h"

#include "writer/chapter_paragraphs.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QToolTip>

namespace aurvane {

// Draws the marks CardMarks keeps: it finds nothing itself. It runs after the ledger on each change
// (it joined the document later), so the marks of a changed paragraph are ready when it is drawn.
class CardHighlighter : public QSyntaxHighlighter
{
public:
    // The cast picks the QObject constructor, so no document is attached until there are cards to
    // mark.
    explicit CardHighlighter(const CardMarks *marks)
        : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
        , m_marks(marks)
    {
        m_format.setUnderlineStyle(QTextCharFormat::DotLine);
        m_format.setUnderlineColor(QColor(90, 110, 170));
    }

protected:
    void highlightBlock(const QString &) override
    {
        for (const Mention &mark : m_marks->marksIn(currentBlock().blockNumber()))
            setFormat(mark.start, mark.length, m_format);
    }

private:
    const CardMarks *m_marks;
    QTextCharFormat m_format;
};

CardMarks::CardMarks(QPlainTextEdit *content, ChapterParagraphs *paragraphs, QObject *parent)
    : QObject(parent)
    , m_content(content)
    , m_highlighter(new CardHighlighter(this))
{
    connect(paragraphs, &ChapterParagraphs::changed, this, &CardMarks::onChanged);
    content->viewport()->installEventFilter(this);
}

CardMarks::~CardMarks()
{
    // The highlighter has no parent to delete it, and it points back at this object, so it goes
    // first.
    delete m_highlighter;
}

void CardMarks::setCards(const QList<Card> &cards)
{
    m_cards = cards;
    QList<QStringList> terms;
    for (const Card &card : cards)
        terms.append(card.terms());
    // Terms go in card order, one entry per card, because a mention's card number later indexes
    // m_cards. Cards and matcher must therefore be replaced together.
    m_matcher = std::make_unique<MentionMatcher>(terms);
    m_scanned = 0;
    if (m_matcher->isEmpty()) {
        // Without cards the text box pays nothing: no highlighter on the document at all.
        m_marks.clear();
        m_highlighter->setDocument(nullptr);
        return;
    }
    scanAll();
    // The scan comes first because drawing reads its results. A highlighter already attached sees
    // no text change when cards change, so it must be told to redraw.
    if (m_highlighter->document() != m_content->document())
        m_highlighter->setDocument(m_content->document());
    else
        m_highlighter->rehighlight();
}

const std::vector<Mention> &CardMarks::marksIn(int index) const
{
    static const std::vector<Mention> none;
    // Out-of-range paragraphs get a shared empty list, which outlives the call as the returned
    // reference requires.
    return index >= 0 && size_t(index) < m_marks.size() ? m_marks[size_t(index)] : none;
}

std::vector<Mention> CardMarks::scan(int paragraph)
{
    ++m_scanned;
    std::vector<Mention> found;
    m_matcher->find(m_content->document()->findBlockByNumber(paragraph).text(), &found);
    return found;
}

void CardMarks::scanAll()
{
    m_marks.clear();
    const int count = m_content->document()->blockCount();
    m_marks.reserve(size_t(count));
    for (int paragraph = 0; paragraph < count; ++paragraph)
        m_marks.push_back(scan(paragraph));
}

void CardMarks::onChanged(const ParagraphChange &change)
{
    if (!m_matcher || m_matcher->isEmpty())
        return;
    const size_t first = size_t(change.first);
    if (first + size_t(change.removed) > m_marks.size()) {
        scanAll(); // out of step (a document swapped in): start over
        return;
    }
    // Old entries go out and new ones in at the same place, so later entries shift with their
    // blocks. Pressing Enter inside paragraph 2 of 0 to 4 gives first 2, removed 1, added 2:
    // entries 3 and 4 become 4 and 5.
    m_marks.erase(m_marks.begin() + qsizetype(first), m_marks.begin() + qsizetype(first + size_t(change.removed)));
    std::vector<std::vector<Mention>> added;
    added.reserve(size_t(change.added));
    for (int paragraph = change.first; paragraph < change.first + change.added; ++paragraph)
        added.push_back(scan(paragraph));
    m_marks.insert(m_marks.begin() + qsizetype(first), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
}

bool CardMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || m_marks.empty())
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QTextCursor at = m_content->cursorForPosition(help->pos());
    const int offset = at.positionInBlock();
    // Where two marks touch, the earlier one wins: with marks at 0 and 2, each 2 long, offset 2
    // shows the first card.
    for (const Mention &mark : marksIn(at.blockNumber())) {
        // The cursor lands between characters: a mark counts from its first character's left edge
        // to its last one's right edge.
        if (offset >= mark.start && offset <= mark.start + mark.length) {
            const Card &card = m_cards[mark.card];
            QString tip = QStringLiteral("%1（%2）").arg(card.name, card.category);
            if (!card.description.isEmpty())
                tip += u'\n' + card.description;
            QToolTip::showText(help->globalPos(), tip, m_content->viewport());
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

} // namespace aurvane
