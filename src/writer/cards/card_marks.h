#pragma once

#include "storage/cards/card_store.h"
#include "storage/cards/mention_matcher.h"

#include <QObject>

#include <memory>
#include <vector>

class QPlainTextEdit;

namespace aurvane {

class CardHighlighter;
class ChapterParagraphs;
struct ParagraphChange;

// The names and aliases of the 设定 book's cards in `内容`: a thin dotted underline under each, and
// the card's description when the pointer rests on one. The marks of a paragraph are found again
// only when the paragraph ledger says it changed, so typing costs one paragraph's scan; they are
// drawn by a highlighter, which leaves the text and its format alone.
class CardMarks : public QObject
{
    Q_OBJECT
public:
    CardMarks(QPlainTextEdit *content, ChapterParagraphs *paragraphs, QObject *parent);
    ~CardMarks() override;

    // The cards to mark (all of them again: a card was added, changed or removed).
    void setCards(const QList<Card> &cards);

    // The marks in paragraph `index` (starts within the paragraph), by start.
    const std::vector<Mention> &marksIn(int index) const;
    // The card a mention points at.
    const Card &card(int index) const { return m_cards[index]; }
    // Paragraphs scanned since the cards were set: one per changed paragraph.
    quint64 scannedParagraphs() const { return m_scanned; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChanged(const ParagraphChange &change);
    void scanAll();
    std::vector<Mention> scan(int paragraph);

    QPlainTextEdit *m_content;
    QList<Card> m_cards;
    std::unique_ptr<MentionMatcher> m_matcher;
    std::vector<std::vector<Mention>> m_marks; // one entry per paragraph while there are cards
    CardHighlighter *m_highlighter = nullptr;
    quint64 m_scanned = 0;
};

} // namespace aurvane
