#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace aurvane {

// One mention of a card in a text: [start, start + length), in UTF-16 units.
struct Mention {
    int start = 0;
    int length = 0;
    int card = 0; // index into the cards the matcher was built from
};

// Finds every card's names and aliases in a text in one pass (an Aho-Corasick automaton over all of
// them), so 500 cards cost about what one does. For each card, the text is read from left to right:
// where one of its terms starts, the longest one there is a mention and the reading goes on after
// it; so "刘玄德" with the aliases "玄德" and "刘玄德" is one mention, not two.
class MentionMatcher
{
public:
    // `termsOfCards[i]`: the terms of card i (empty ones ignored).
    explicit MentionMatcher(const QList<QStringList> &termsOfCards);

    bool isEmpty() const { return m_terms.empty(); }
    int cardCount() const { return m_cardCount; }
    // The mentions in `text`, by start; of different cards they may overlap.
    void find(QStringView text, std::vector<Mention> *mentions) const;

private:
    struct Term {
        int length;
        std::vector<int> cards;
    };
    struct Node {
        int fail = 0;
        int term = -1;     // the term ending at this node
        int nextTerm = -1; // the nearest node down the fail chain where a term ends
        int firstEdge = 0; // its edges: m_edges[firstEdge, firstEdge + edgeCount), by character
        int edgeCount = 0;
    };
    int child(int node, char16_t c) const;

    int m_cardCount = 0;
    std::vector<Term> m_terms;
    std::vector<Node> m_nodes;
    std::vector<std::pair<char16_t, int>> m_edges;
    std::vector<int> m_fromRoot; // the root's edges by character: most characters start nothing
};

} // namespace aurvane
