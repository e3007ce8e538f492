/*
 * Finds all terms in one scan by means of an automaton. The constructor normalises the terms and
 * drops duplicates, lays each one down as a path of nodes from the root, and after the last one
 * links every node to the longest suffix of its path that is also a path. Scanning then only reads
 * these tables. Characters are renumbered as small symbols; the root finds its children in an
 * array, and all other nodes share one hash table.
 */
#include "storage/publish/term_matcher.h"

#include <QSet>


namespace aurvane {
namespace {

// Cannot clash with a real key, since edgeKey fills only the lower 48 bits.
constexpr std::uint64_t kEmptyKey = ~std::uint64_t(0);

// The symbol takes the low 16 bits and the node the 32 above: node 1 with symbol 2 gives 65538.
std::uint64_t edgeKey(std::int32_t node, std::uint16_t symbol)
{
    return (std::uint64_t(std::uint32_t(node)) << 16) | symbol;
}

// Slots are picked by the low bits, which in a raw key hold only the symbol in a small table.
// Without the mixing, edges with the same symbol from different nodes would all start at one slot.
std::uint64_t spread(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

} // namespace

// Full width is undone first so that capitals are caught by the second step: U+FF21 becomes "A"
// and then "a".
QChar TermMatcher::folded(QChar c)
{
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = char16_t(u - 0xFEE0);
    if (u >= u'A' && u <= u'Z')
        u = char16_t(u + 32);
    return QChar(u);
}

// Asked about the character before folding, which is why full-width forms such as U+FF0A are
// listed beside the ASCII ones.
bool TermMatcher::isFiller(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\t': case 0x3000: case 0x00A0:
    case u'*': case u'_': case u'-': case u'.': case u'/': case u'|': case u'\\': case u'~': case u'+':
    case u'#': case u'@': case u'^': case u'=': case u'`':
    case 0x00B7: case 0x30FB: case 0x2022: case 0xFF0A: case 0xFF3F: case 0xFF0D: case 0xFF0E:
    case 0xFF0F: case 0xFF5C: case 0xFF5E: case 0xFF0B: case 0xFF03: case 0xFF20:
        return true;
    default:
        return false;
    }
}

// Drops all whitespace, line breaks included. A line break in the text is no filler, though, so
// find() does not match a term across lines.
QString TermMatcher::normalised(QStringView term)
{
    QString out;
    out.reserve(term.size());
    for (QChar c : term) {
        if (!isFiller(c) && !c.isSpace())
            out += folded(c);
    }
    return out;
}

TermMatcher::TermMatcher(const QStringList &terms)
{
    QSet<QString> seen;
    seen.reserve(terms.size());
    m_symbolOf.assign(0x10000, 0);
    m_rootNext.assign(1, 0);
    // The table size must stay a power of two, because slots are taken with a mask of size minus
    // one.
    m_edgeKeys.assign(1024, kEmptyKey);
    m_edgeTargets.assign(1024, -1);
    m_edgeMask = 1023;
    // Node 0 is the root and must exist before the first term is added.
    m_nodes.emplace_back();
    for (const QString &raw : terms) {
        QString term = normalised(raw);
        if (term.isEmpty() || seen.contains(term))
            continue;
        seen.insert(term);
        // The term is appended before addTerm, which records the last index of m_terms in the
        // final node.
        m_terms.append(term);
        addTerm(term);
    }
    build();
}

// A missing transition is 0 at the root, meaning "stay there", and -1 elsewhere. Loops that climb
// the fail links rely on this: they end at the root at the latest.
std::int32_t TermMatcher::child(std::int32_t node, std::uint16_t symbol) const
{
    if (node == 0)
        return m_rootNext[symbol];
    const std::uint64_t key = edgeKey(node, symbol);
    // Probing ends because insertEdge keeps at least half of the slots empty.
    for (std::uint64_t slot = spread(key) & m_edgeMask;; slot = (slot + 1) & m_edgeMask) {
        if (m_edgeKeys[slot] == key)
            return m_edgeTargets[slot];
        if (m_edgeKeys[slot] == kEmptyKey)
            return -1;
    }
}

// The key must not be in the table yet; addTerm makes sure by asking child() first. With 1024
// slots, the 513th edge doubles the table.
void TermMatcher::insertEdge(std::uint64_t key, std::int32_t target)
{
    if ((m_edgeCount + 1) * 2 > m_edgeKeys.size()) {
        // Half full at most: twice the room, every edge placed again.
        std::vector<std::uint64_t> keys(m_edgeKeys.size() * 2, kEmptyKey);
        std::vector<std::int32_t> targets(keys.size(), -1);
        const std::uint64_t mask = keys.size() - 1;
        for (size_t i = 0; i < m_edgeKeys.size(); ++i) {
            if (m_edgeKeys[i] == kEmptyKey)
                continue;
            // A slot depends on the mask, so edges cannot be copied across at their old positions.
            std::uint64_t slot = spread(m_edgeKeys[i]) & mask;
            while (keys[slot] != kEmptyKey)
                slot = (slot + 1) & mask;
            keys[slot] = m_edgeKeys[i];
            targets[slot] = m_edgeTargets[i];
        }
        m_edgeKeys = std::move(keys);
        m_edgeTargets = std::move(targets);
        m_edgeMask = mask;
    }
    std::uint64_t slot = spread(key) & m_edgeMask;
    while (m_edgeKeys[slot] != kEmptyKey)
        slot = (slot + 1) & m_edgeMask;
    m_edgeKeys[slot] = key;
    m_edgeTargets[slot] = target;
    ++m_edgeCount;
}

void TermMatcher::addTerm(const QString &term)
{
    std::int32_t node = 0;
    for (QChar c : term) {
        std::uint16_t &symbol = m_symbolOf[c.unicode()];
        if (symbol == 0) {
            // Symbols start at 1 because 0 marks a character found in no term. The root's array
            // grows in step, so every symbol is a valid index into it.
            symbol = std::uint16_t(m_symbols++);
            m_rootNext.push_back(0);
        }
        std::int32_t next = child(node, symbol);
        // Covers both answers for "no child": 0 from the root and -1 from other nodes.
        if (next <= 0) {
            next = std::int32_t(m_nodes.size());
            Node created;
            created.depth = m_nodes[size_t(node)].depth + 1;
            created.parent = node;
            created.symbol = symbol;
            m_nodes.push_back(created);
            if (node == 0)
                m_rootNext[symbol] = next;
            else
                insertEdge(edgeKey(node, symbol), next);
        }
        node = next;
    }
    m_nodes[size_t(node)].term = std::int32_t(m_terms.size() - 1);
}

void TermMatcher::build()
{
    // Fail links level by level: a node's comes from its parent's, which is one level up.
    std::vector<std::int32_t> byDepth;
    byDepth.reserve(m_nodes.size());
    std::vector<std::int32_t> perDepth;
    for (const Node &node : m_nodes) {
        m_longest = qMax(m_longest, int(node.depth));
        if (size_t(node.depth) >= perDepth.size())
            perDepth.resize(size_t(node.depth) + 1, 0);
        ++perDepth[size_t(node.depth)];
    }
    // Counting sort by depth: with 1, 2 and 3 nodes at depths 0, 1 and 2, the levels start at 0, 1
    // and 3. Node numbers alone will not do, since a later term adds shallow nodes after the deep
    // ones of an earlier term.
    std::vector<std::int32_t> start(perDepth.size() + 1, 0);
    for (size_t d = 0; d < perDepth.size(); ++d)
        start[d + 1] = start[d] + perDepth[d];
    byDepth.resize(m_nodes.size());
    for (std::int32_t id = 0; id < std::int32_t(m_nodes.size()); ++id)
        byDepth[size_t(start[size_t(m_nodes[size_t(id)].depth)]++)] = id;
    for (std::int32_t id : byDepth) {
        Node &node = m_nodes[size_t(id)];
        if (node.depth <= 1)
            continue; // the root's children fail to the root
        // Tries to extend the parent's suffix by this node's symbol, moving to ever shorter
        // suffixes until one can be extended.
        std::int32_t fail = m_nodes[size_t(node.parent)].fail;
        std::int32_t next;
        while ((next = child(fail, node.symbol)) < 0)
            fail = m_nodes[size_t(fail)].fail;
        node.fail = next;
        const Node &failNode = m_nodes[size_t(next)];
        // Links straight to the next node that ends a term. With "abcd" and "bc", the node for
        // "abc" points to "bc", so that match is not missed inside the longer word.
        node.output = failNode.term >= 0 ? next : failNode.output;
    }
}

QList<TermMatcher::Match> TermMatcher::find(QStringView text) const
{
    QList<Match> matches;
    if (m_terms.isEmpty())
        return matches;
    // Where each of the last characters fed to the automaton stood, to find a match's start.
    const int longest = m_longest;
    // A ring as long as the longest term is enough, because no match reaches further back.
    std::vector<int> fedAt(size_t(longest), 0);
    std::uint64_t fed = 0;
    std::int32_t state = 0;
    int fillers = 0;
    const QChar *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (isFiller(c)) {
            // The fourth filler in a row drops the partial match: "a***b" still matches "ab",
            // "a****b" does not.
            if (state != 0 && ++fillers > kMaxFillers)
                state = 0; // too many: no term reaches across them
            continue;
        }
        fillers = 0;
        const std::uint16_t symbol = m_symbolOf[folded(c).unicode()];
        if (symbol == 0) {
            state = 0;
            continue;
        }
        std::int32_t next;
        while ((next = child(state, symbol)) < 0)
            state = m_nodes[size_t(state)].fail;
        state = next;
        fedAt[size_t(fed % std::uint64_t(longest))] = int(i);
        ++fed;
        // Reports the longest term ending here first, then the shorter ones that are its suffixes.
        for (std::int32_t hit = m_nodes[size_t(state)].term >= 0 ? state : m_nodes[size_t(state)].output; hit >= 0;
             hit = m_nodes[size_t(hit)].output) {
            const Node &node = m_nodes[size_t(hit)];
            // The current character is already counted: with 10 fed and a depth of 3, the match
            // began at the eighth. Fillers are never fed, so "违*禁 词" starts at 0 and has length 5.
            const int start = fedAt[size_t((fed - std::uint64_t(node.depth)) % std::uint64_t(longest))];
            matches.append({start, int(i) - start + 1, node.term});
        }
    }
    return matches;
}

} // namespace aurvane
