#include "storage/publish/term_matcher.h"

#include <QSet>

#include <deque>

namespace aurvane {
namespace {

constexpr std::uint64_t kEmptyKey = ~std::uint64_t(0);

std::uint64_t edgeKey(std::int32_t node, std::uint16_t symbol)
{
    return (std::uint64_t(std::uint32_t(node)) << 16) | symbol;
}

std::uint64_t spread(std::uint64_t key)
{
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

// How a character is compared: full-width ASCII forms as ASCII, Latin capitals as small letters.
QChar folded(QChar c)
{
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = char16_t(u - 0xFEE0);
    if (u >= u'A' && u <= u'Z')
        u = char16_t(u + 32);
    return QChar(u);
}

} // namespace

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
    m_symbolOf.assign(0x10000, 0);
    m_nodes.emplace_back();
    for (const QString &raw : terms) {
        QString term = normalised(raw);
        if (term.isEmpty() || seen.contains(term))
            continue;
        seen.insert(term);
        m_terms.append(term);
        addTerm(term);
    }
    build();
}

std::int32_t TermMatcher::child(std::int32_t node, std::uint16_t symbol) const
{
    if (node == 0)
        return m_rootNext[symbol];
    std::uint64_t key = edgeKey(node, symbol);
    for (std::uint64_t slot = spread(key) & m_edgeMask;; slot = (slot + 1) & m_edgeMask) {
        if (m_edgeKeys[slot] == key)
            return m_edgeTargets[slot];
        if (m_edgeKeys[slot] == kEmptyKey)
            return -1;
    }
}

void TermMatcher::addTerm(const QString &term)
{
    // Built as a plain trie first, with the edges in a list; build() hashes them.
    std::int32_t node = 0;
    for (QChar c : term) {
        std::uint16_t &symbol = m_symbolOf[c.unicode()];
        if (symbol == 0)
            symbol = std::uint16_t(m_symbols++);
        std::int32_t next = -1;
        if (node == 0) {
            if (m_rootNext.size() <= symbol)
                m_rootNext.resize(size_t(symbol) + 1, -1);
            next = m_rootNext[symbol];
        } else {
            const auto found = m_pendingEdges.find(edgeKey(node, symbol));
            if (found != m_pendingEdges.end())
                next = found->second;
        }
        if (next < 0) {
            next = std::int32_t(m_nodes.size());
            Node created;
            created.depth = m_nodes[size_t(node)].depth + 1;
            m_nodes.push_back(created);
            if (node == 0)
                m_rootNext[symbol] = next;
            else
                m_pendingEdges.emplace(edgeKey(node, symbol), next);
        }
        node = next;
    }
    m_nodes[size_t(node)].term = std::int32_t(m_terms.size() - 1);
}

void TermMatcher::build()
{
    m_rootNext.resize(size_t(m_symbols), -1);
    for (std::int32_t &next : m_rootNext) {
        if (next < 0)
            next = 0; // the root stays on itself
    }
    for (const Node &node : m_nodes)
        m_longest = qMax(m_longest, int(node.depth));
    size_t capacity = 16;
    while (capacity < m_pendingEdges.size() * 2)
        capacity *= 2;
    m_edgeKeys.assign(capacity, kEmptyKey);
    m_edgeTargets.assign(capacity, -1);
    m_edgeMask = capacity - 1;
    // Children of each node, for the breadth-first walk that sets the fail links.
    std::vector<std::vector<std::pair<std::uint16_t, std::int32_t>>> children(m_nodes.size());
    for (const auto &[key, target] : m_pendingEdges) {
        std::uint64_t slot = spread(key) & m_edgeMask;
        while (m_edgeKeys[slot] != kEmptyKey)
            slot = (slot + 1) & m_edgeMask;
        m_edgeKeys[slot] = key;
        m_edgeTargets[slot] = target;
        children[size_t(key >> 16)].emplace_back(std::uint16_t(key & 0xFFFF), target);
    }
    m_pendingEdges = {};
    std::deque<std::int32_t> queue;
    for (std::uint16_t symbol = 1; symbol < m_symbols; ++symbol) {
        const std::int32_t next = m_rootNext[symbol];
        if (next > 0) {
            m_nodes[size_t(next)].fail = 0;
            queue.push_back(next);
        }
    }
    while (!queue.empty()) {
        const std::int32_t node = queue.front();
        queue.pop_front();
        for (const auto &[symbol, target] : children[size_t(node)]) {
            std::int32_t fail = m_nodes[size_t(node)].fail;
            std::int32_t next;
            while ((next = child(fail, symbol)) < 0)
                fail = m_nodes[size_t(fail)].fail;
            m_nodes[size_t(target)].fail = next;
            const Node &failNode = m_nodes[size_t(next)];
            m_nodes[size_t(target)].output = failNode.term >= 0 ? next : failNode.output;
            queue.push_back(target);
        }
    }
}

QList<TermMatcher::Match> TermMatcher::find(QStringView text) const
{
    QList<Match> matches;
    if (m_terms.isEmpty())
        return matches;
    // Where each of the last characters fed to the automaton stood, to find a match's start.
    const int longest = m_longest;
    std::vector<int> fedAt(size_t(longest), 0);
    std::uint64_t fed = 0;
    std::int32_t state = 0;
    int fillers = 0;
    const QChar *data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (isFiller(c)) {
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
        for (std::int32_t hit = m_nodes[size_t(state)].term >= 0 ? state : m_nodes[size_t(state)].output; hit >= 0;
             hit = m_nodes[size_t(hit)].output) {
            const Node &node = m_nodes[size_t(hit)];
            const int start = fedAt[size_t((fed - std::uint64_t(node.depth)) % std::uint64_t(longest))];
            matches.append({start, int(i) - start + 1, node.term});
        }
    }
    return matches;
}

} // namespace aurvane
