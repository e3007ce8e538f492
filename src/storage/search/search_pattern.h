#pragma once

#include "platform/result.h"

#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>

#include <vector>

namespace aurvane {

// The options of the find bar and of 全文搜索.
struct SearchOptions {
    bool caseSensitive = false;   // 区分大小写: Latin letters only differ by case when ticked
    bool regularExpression = false; // 正则表达式
    bool widthInsensitive = false;  // 全半角视为相同: "，" finds "," and the other way round
};

// Where a hit starts and how long it is, in UTF-16 units of the text searched.
struct TextMatch {
    int offset = 0;
    int length = 0;
};

// A query compiled once for many texts: a plain string (found with a Boyer-Moore matcher) or a
// regular expression. Hits never overlap and are never empty.
class SearchPattern
{
public:
    // A bad regular expression fails with a Chinese sentence naming where it went wrong; an empty
    // query fails with an empty message.
    static Result<SearchPattern> compile(const QString &query, const SearchOptions &options);

    // Appends every hit in `text` to `out`, in order.
    void findAll(QStringView text, std::vector<TextMatch> &out) const;
    // True when `text` holds at least one hit.
    bool occursIn(QStringView text) const;

    // What replaces the hit `match` of `text`: the replacement as typed, or for a regular expression
    // with its captures (\1 … \9, $1 … $9, and $0 for the whole hit) filled in.
    QString replacementFor(QStringView text, TextMatch match, const QString &replacement) const;

    const QString &query() const { return m_query; }
    const SearchOptions &options() const { return m_options; }

private:
    SearchPattern() = default;
    template <typename Visit>
    void scan(QStringView text, Visit visit) const;

    QString m_query;
    SearchOptions m_options;
    QStringMatcher m_matcher;
    QRegularExpression m_regex;
};

// The text with full-width ASCII forms and the ideographic space folded to their half-width
// characters; the length never changes, so offsets in the folded text are offsets in the original.
void foldWidth(QStringView text, QString &out);

} // namespace aurvane
