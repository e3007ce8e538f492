#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace aurvane {

// Finds many terms at once in one pass over a text (Aho–Corasick). The text is read normalised:
// full-width letters and digits as half-width, Latin letters in lower case, and up to three fillers
// (spaces, full-width spaces, * _ - . · / | and the like) between two characters of a term skipped, so
// "违*禁 词" is found as 违禁词. Terms are normalised the same way; fillers inside a term are dropped.
class TermMatcher
{
public:
    struct Match {
        int start = 0;  // in the text as given, UTF-16 units
        int length = 0; // up to the end of the term's last character, fillers inside included
        int term = 0;   // index into terms()
    };

    TermMatcher() = default;
    explicit TermMatcher(const QStringList &terms);

    // The terms kept (normalised, without empties and duplicates), in the order first given.
    const QStringList &terms() const { return m_terms; }
    bool isEmpty() const { return m_terms.isEmpty(); }

    // Every occurrence of every term, in the order their ends are found.
    QList<Match> find(QStringView text) const;

    // The most fillers skipped between two characters of a term.
    static constexpr int kMaxFillers = 3;
    static bool isFiller(QChar c);
    // How a character is compared: full-width ASCII forms as ASCII, Latin capitals as small letters.
    static QChar folded(QChar c);
    static QString normalised(QStringView term);

private:
    struct Node {
        std::int32_t fail = 0;
        std::int32_t term = -1;   // the longest term ending here
        std::int32_t output = -1; // the next node on the fail chain that ends a term
        std::int32_t depth = 0;
        std::int32_t parent = 0;
        std::uint16_t symbol = 0; // on the edge from the parent
    };
    std::int32_t child(std::int32_t node, std::uint16_t symbol) const;
    void addTerm(const QString &term);
    void insertEdge(std::uint64_t key, std::int32_t target);
    void build();

    QStringList m_terms;
    std::vector<std::uint16_t> m_symbolOf;   // code unit -> symbol (0: in no term)
    int m_symbols = 1;
    int m_longest = 1; // the longest term, in UTF-16 units
    std::vector<Node> m_nodes;
    std::vector<std::int32_t> m_rootNext;    // the root's transitions, by symbol
    // The other transitions: an open-addressing table from (node, symbol) to the next node.
    std::vector<std::uint64_t> m_edgeKeys;
    std::vector<std::int32_t> m_edgeTargets;
    std::uint64_t m_edgeMask = 0;
    size_t m_edgeCount = 0;
};

} // namespace aurvane
