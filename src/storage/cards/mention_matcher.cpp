/*
 * Builds a search automaton from the cards' terms once and then scans any number of texts with it
 * without changing it. Construction goes from a trie of maps to flat arrays, then adds fail links
 * that tell the scan where to go on after a mismatch. A scan first collects every occurrence of
 * every term, then keeps the longest non-overlapping ones for each card, and finally orders the
 * mentions by place.
 */
#include "storage/cards/mention_matcher.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <map>

namespace aurvane {

MentionMatcher::MentionMatcher(const QList<QStringList> &termsOfCards)
    : m_cardCount(int(termsOfCards.size()))
    , m_fromRoot(0x10000, 0)
{
    // The trie, built with ordered maps, then laid out flat for the scan.
    std::vector<std::map<char16_t, int>> trie(1);
    std::vector<int> termAt(1, -1);
    QHash<QString, int> termIndex;
    for (int card = 0; card < termsOfCards.size(); ++card) {
        for (const QString &term : termsOfCards[card]) {
            if (term.isEmpty())
                continue;
            // A term used by several cards is stored once with all their indexes, so one hit in
            // the text yields a mention for each of them.
            int index = termIndex.value(term, -1);
            if (index < 0) {
                index = int(m_terms.size());
                termIndex.insert(term, index);
                m_terms.push_back({int(term.size()), {}});
                int node = 0;
                for (const QChar c : term) {
                    auto found = trie[size_t(node)].find(c.unicode());
                    if (found == trie[size_t(node)].end()) {
                        // Growing the vector may move its maps, so trie[node] is looked up afresh
                        // instead of being held by reference.
                        trie.emplace_back();
                        termAt.push_back(-1);
                        found = trie[size_t(node)].emplace(c.unicode(), int(trie.size()) - 1).first;
                    }
                    node = found->second;
                }
                termAt[size_t(node)] = index;
            }
            std::vector<int> &cards = m_terms[size_t(index)].cards;
            if (std::find(cards.begin(), cards.end(), card) == cards.end())
                cards.push_back(card);
        }
    }
    m_nodes.resize(trie.size());
    // Each map is walked in key order, so a node's edges lie together and sorted by character, as
    // the binary search in child() needs.
    for (size_t node = 0; node < trie.size(); ++node) {
        m_nodes[node].term = termAt[node];
        m_nodes[node].firstEdge = int(m_edges.size());
        m_nodes[node].edgeCount = int(trie[node].size());
        for (const auto &[c, next] : trie[node])
            m_edges.emplace_back(c, next);
    }
    // No edge leads back to the root, so 0 can stand for "no edge" in this table.
    for (const auto &[c, next] : trie[0])
        m_fromRoot[c] = next;
    // Fail links breadth first: a node's fail is the longest proper suffix that is also in the trie.
    std::deque<int> queue;
    for (const auto &[c, next] : trie[0]) {
        Q_UNUSED(c);
        queue.push_back(next);
    }
    // Shallow nodes are finished first, so the fail target of a deeper node already has its final
    // nextTerm. With the terms "刘玄德" and "玄德", the node for "刘玄" fails to "玄"; from there 德 leads
    // to "玄德", which becomes both fail and nextTerm of "刘玄德".
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        const Node &here = m_nodes[size_t(node)];
        for (int e = here.firstEdge; e < here.firstEdge + here.edgeCount; ++e) {
            const auto [c, next] = m_edges[size_t(e)];
            int fail = here.fail;
            int target = -1;
            while ((target = child(fail, c)) < 0 && fail != 0)
                fail = m_nodes[size_t(fail)].fail;
            // Without any suffix in the trie the link goes to the root.
            if (target < 0 || target == next)
                target = 0;
            m_nodes[size_t(next)].fail = target;
            m_nodes[size_t(next)].nextTerm = m_nodes[size_t(target)].term >= 0 ? target : m_nodes[size_t(target)].nextTerm;
            queue.push_back(next);
        }
    }
}

// Returns the node reached from `node` by `c`, or -1. The constructor uses it too, so edges and
// root table must be complete before the fail links are computed.
int MentionMatcher::child(int node, char16_t c) const
{
    if (node == 0)
        return m_fromRoot[c] > 0 ? m_fromRoot[c] : -1;
    const Node &here = m_nodes[size_t(node)];
    const auto begin = m_edges.begin() + here.firstEdge;
    const auto end = begin + here.edgeCount;
    const auto found = std::lower_bound(begin, end, c, [](const std::pair<char16_t, int> &edge, char16_t key) {
        return edge.first < key;
    });
    return found != end && found->first == c ? found->second : -1;
}

void MentionMatcher::find(QStringView text, std::vector<Mention> *mentions) const
{
    mentions->clear();
    if (m_terms.empty())
        return;
    std::vector<Mention> raw;
    int state = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        const char16_t c = text[i].unicode();
        int next;
        // Falls back to ever shorter suffixes until one can be extended by this character or the
        // root is reached; the text position never moves back.
        while ((next = child(state, c)) < 0 && state != 0)
            state = m_nodes[size_t(state)].fail;
        state = next < 0 ? 0 : next;
        // Visits every term that ends at this character, longest first. After "刘玄德" at i = 2 it
        // records start 0 with length 3, then start 1 with length 2. The root holds no term, so
        // the walk ends at -1.
        for (int node = m_nodes[size_t(state)].term >= 0 ? state : m_nodes[size_t(state)].nextTerm; node > 0;
             node = m_nodes[size_t(node)].nextTerm) {
            const Term &term = m_terms[size_t(m_nodes[size_t(node)].term)];
            for (const int card : term.cards)
                raw.push_back({i - term.length + 1, term.length, card});
        }
    }
    // Per card, left to right, the longest term at a place, none overlapping the one before.
    std::sort(raw.begin(), raw.end(), [](const Mention &a, const Mention &b) {
        if (a.card != b.card)
            return a.card < b.card;
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    int card = -1;
    int nextFree = 0;
    for (const Mention &m : raw) {
        if (m.card != card) {
            card = m.card;
            nextFree = 0;
        }
        // The hit at 0 with length 3 sets nextFree to 3, so the one at 1 is dropped. A new card
        // starts again from 0, which lets mentions of different cards overlap.
        if (m.start >= nextFree) {
            mentions->push_back(m);
            nextFree = m.start + m.length;
        }
    }
    std::sort(mentions->begin(), mentions->end(), [](const Mention &a, const Mention &b) {
        return a.start != b.start ? a.start < b.start : a.card < b.card;
    });
}

} // namespace aurvane
