/*
 * Compiles a query into a plain matcher or a regular expression and finds its hits in many texts.
 * findAll() and occursIn() share scan(), which folds the text first if width is to be ignored and
 * passes hits to a visitor until that returns false. Folding keeps the length, so hits found in
 * folded text point into the original, and replacementFor() can take its captures from there.
 */
#include "storage/search/search_pattern.h"

namespace aurvane {

namespace {

constexpr char16_t kIdeographicSpace = 0x3000;

char16_t foldedWidth(char16_t c)
{
    // The full-width forms lie at a fixed distance from ASCII: "，" is 0xFF0C, less 0xFEE0 is 0x2C,
    // the ",". The ideographic space lies outside this range and needs its own case.
    if (c >= 0xFF01 && c <= 0xFF5E)
        return char16_t(c - 0xFEE0);
    if (c == kIdeographicSpace)
        return u' ';
    return c;
}

// Case makes no difference to a query without letters that have a case (all of Chinese): the
// case-sensitive matcher is exact for it, and several times faster.
bool hasCasedLetters(const QString &query)
{
    for (const QChar c : query) {
        if (c.toLower() != c || c.toUpper() != c)
            return true;
    }
    return false;
}

// The buffer a width-folded text is built in, kept between texts so that a search of the whole novel
// allocates it once.
QString &foldBuffer()
{
    // One buffer per thread, overwritten by the next folding scan on it. A visitor passed to
    // scan() must therefore not start another such scan while hits are still being read.
    thread_local QString buffer;
    return buffer;
}

} // namespace

void foldWidth(QStringView text, QString &out)
{
    out.resize(text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = foldedWidth(from[i]);
}

Result<SearchPattern> SearchPattern::compile(const QString &query, const SearchOptions &options)
{
    if (query.isEmpty())
        return Result<SearchPattern>::failure(QString());
    SearchPattern pattern;
    pattern.m_options = options;
    QString needle = query;
    if (options.widthInsensitive) {
        QString folded;
        foldWidth(query, folded);
        needle = folded;
    }
    // query() returns this folded form, not what was typed, when width is ignored.
    pattern.m_query = needle;
    if (options.regularExpression) {
        // With Unicode properties \w and \d go beyond ASCII, so \w matches Chinese characters too.
        QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
        if (!options.caseSensitive)
            flags |= QRegularExpression::CaseInsensitiveOption;
        pattern.m_regex = QRegularExpression(needle, flags);
        if (!pattern.m_regex.isValid()) {
            // The offset counts from 0 and the message from 1. The error text is filled in last,
            // so a "%1" inside it is not taken for a place marker.
            return Result<SearchPattern>::failure(QStringLiteral("正则表达式有误（第 %1 个字符）：%2")
                                                      .arg(pattern.m_regex.patternErrorOffset() + 1)
                                                      .arg(pattern.m_regex.errorString()));
        }
        // Compiles the expression now rather than during the first searches.
        pattern.m_regex.optimize();
    } else {
        const Qt::CaseSensitivity sensitivity =
            options.caseSensitive || !hasCasedLetters(needle) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        pattern.m_matcher = QStringMatcher(needle, sensitivity);
    }
    return pattern;
}

template <typename Visit>
void SearchPattern::scan(QStringView text, Visit visit) const
{
    QStringView haystack = text;
    if (m_options.widthInsensitive) {
        QString &folded = foldBuffer();
        foldWidth(text, folded);
        haystack = folded;
    }
    if (!m_options.regularExpression) {
        const qsizetype length = m_query.size();
        qsizetype from = 0;
        qsizetype at;
        while ((at = m_matcher.indexIn(haystack, from)) >= 0) {
            if (!visit(TextMatch{int(at), int(length)}))
                return;
            // Going on behind the hit keeps hits apart: "aa" in "aaaa" is found at 0 and 2, not at
            // 1. The loop ends because compile() refuses an empty query, so length is at least 1.
            from = at + length;
        }
        return;
    }
    QRegularExpressionMatchIterator matches = m_regex.globalMatch(haystack);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() == 0)
            continue; // an empty hit marks nothing and replaces nothing
        if (!visit(TextMatch{int(match.capturedStart()), int(match.capturedLength())}))
            return;
    }
}

void SearchPattern::findAll(QStringView text, std::vector<TextMatch> &out) const
{
    scan(text, [&out](TextMatch match) {
        out.push_back(match);
        return true;
    });
}

bool SearchPattern::occursIn(QStringView text) const
{
    bool found = false;
    scan(text, [&found](TextMatch) {
        found = true;
        return false;
    });
    return found;
}

QString SearchPattern::replacementFor(QStringView text, TextMatch match, const QString &replacement) const
{
    if (!m_options.regularExpression)
        return replacement;
    QString folded;
    QStringView haystack = text;
    if (m_options.widthInsensitive) {
        foldWidth(text, folded);
        haystack = folded;
    }
    // Matches again to get the captures, which TextMatch does not carry. The whole text is given,
    // not just the hit, so that a lookbehind or \b sees what stands before it: (?<=a)b would not
    // match "b" alone.
    const QRegularExpressionMatch found =
        m_regex.match(haystack, match.offset, QRegularExpression::NormalMatch,
                          QRegularExpression::AnchorAtOffsetMatchOption);
    if (!found.hasMatch())
        return replacement;
    // Captures are taken from the text itself: a folded hit must not turn "，" into ",".
    const auto captured = [&](int n) {
        // A group that does not exist or took no part in the match gives an empty string.
        if (n > found.lastCapturedIndex() || found.capturedStart(n) < 0)
            return QString();
        return text.mid(found.capturedStart(n), found.capturedLength(n)).toString();
    };
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        const QChar next = i + 1 < replacement.size() ? replacement.at(i + 1) : QChar();
        // One digit is read, so "$12" is group 1 followed by "2". For a hit "ab" of (a)(b),
        // "$2\1x" becomes "bax".
        if ((c == u'\\' || c == u'$') && next.isDigit()) {
            result += captured(next.digitValue());
            ++i;
        } else if (c == u'\\' && next == u'\\') {
            // A doubled backslash gives a single one and uses up both, so the digit in "\\1" stays
            // text and the result is "\1".
            result += u'\\';
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace aurvane
