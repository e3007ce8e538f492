#include "storage/publish/layout_rules.h"

#include <algorithm>
#include <vector>

namespace aurvane {
namespace {

bool isFullWidthPunctuation(char32_t c)
{
    return (c >= 0x3001 && c <= 0x303F)                                  // 、。〃「」『』【】〔〕〇…
           || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) // ！＂＃…／ ：；＜＝＞？＠
           || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) // ［＼］ ｛｜｝～
           || (c >= 0x2014 && c <= 0x2026)                                  // — ‘ ’ “ ” …
           || (c >= 0xFE30 && c <= 0xFE4F) || c == 0x00B7;                 // vertical forms, ·
}

bool isAsciiAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What a neighbouring character says about a mark: Chinese, nothing, or look past it. Quotes and
// ellipses stand beside Latin text as well as Chinese: the mark is judged by what lies beyond them.
enum Side : char { kOther = 0, kChinese = 1, kSeeThrough = 2 };

Side sideOf(char32_t c)
{
    if ((c >= 0x2018 && c <= 0x201F) || c == 0x2026 || c == u'"' || c == u'\'')
        return kSeeThrough;
    return isChineseCharacter(c) ? kChinese : kOther;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x2028);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x3000) || c == u'\t';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDot(QChar c)
{
    return c == u'.' || c == u'。' || c == u'…';
}

QChar fullWidthOf(QChar c)
{
    switch (c.unicode()) {
    case u',': return u'，';
    case u'.': return u'。';
    case u'!': return u'！';
    case u'?': return u'？';
    case u':': return u'：';
    case u';': return u'；';
    case u'(': return u'（';
    case u')': return u'）';
    default: return c;
    }
}

// A run of dots that rule 3 turns into ……: three or more, or any with an ellipsis in it.
bool dotRunBecomesEllipsis(QStringView s, qsizetype from, qsizetype to)
{
    if (to - from >= 3)
        return true;
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] == u'…')
            return true;
    }
    return false;
}

// For every UTF-16 unit of `s`: what it is as a neighbour of a mark, as it will be once rule 3 has run
// (a run of dots that becomes …… is seen through, a run of hyphens that becomes —— is Chinese). Rules 2
// and 3 judge a mark by these, so a second run sees the same context as the first and changes nothing.
std::vector<char> chineseFlags(QStringView s)
{
    const qsizetype n = s.size();
    std::vector<char> flags(size_t(n), kOther);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            flags[size_t(i)] = flags[size_t(i + 1)] = sideOf(QChar::surrogateToUcs4(c, s[i + 1]));
            ++i;
        } else if (c.unicode() >= 0x80 || c == u'"' || c == u'\'') {
            flags[size_t(i)] = sideOf(c.unicode());
        }
    }
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        if (isDot(s[i])) {
            while (j < n && isDot(s[j]))
                ++j;
            if (dotRunBecomesEllipsis(s, i, j))
                std::fill(flags.begin() + i, flags.begin() + j, char(kSeeThrough));
            i = j;
        } else {
            ++i;
        }
    }
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        if (s[i] == u'-') {
            while (j < n && s[j] == u'-')
                ++j;
            const bool nextToChinese = (i > 0 && flags[size_t(i - 1)] == kChinese) || (j < n && flags[size_t(j)] == kChinese);
            if (j - i >= 2 && nextToChinese)
                std::fill(flags.begin() + i, flags.begin() + j, char(kChinese));
            i = j;
        } else {
            ++i;
        }
    }
    return flags;
}

// Whether the mark at `i` stands next to Chinese: directly, or through quotes on one side when the other
// side is no Latin letter or digit ("好'." ends a Chinese sentence, "world!"然" an English one).
bool nextToChinese(QStringView s, const std::vector<char> &flags, qsizetype i)
{
    const qsizetype n = s.size();
    if ((i > 0 && flags[size_t(i - 1)] == kChinese) || (i + 1 < n && flags[size_t(i + 1)] == kChinese))
        return true;
    qsizetype left = i - 1;
    while (left >= 0 && flags[size_t(left)] == kSeeThrough)
        --left;
    qsizetype right = i + 1;
    while (right < n && flags[size_t(right)] == kSeeThrough)
        ++right;
    const bool leftThrough = left >= 0 && left < i - 1 && flags[size_t(left)] == kChinese;
    const bool rightThrough = right < n && right > i + 1 && flags[size_t(right)] == kChinese;
    const bool leftLatin = i > 0 && isAsciiAlnum(s[i - 1]);
    const bool rightLatin = i + 1 < n && isAsciiAlnum(s[i + 1]);
    return (leftThrough && !rightLatin) || (rightThrough && !leftLatin);
}

// One pass of rule 2 over `s`; true when it changed something.
bool fullWidthPass(QString &s, bool hasChinese)
{
    std::vector<char> flags = chineseFlags(s);
    const qsizetype n = s.size();
    bool changed = false;
    bool doubleOpen = false;
    bool singleOpen = false;
    QChar *data = s.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        switch (c.unicode()) {
        case u'“': doubleOpen = true; continue;
        case u'”': doubleOpen = false; continue;
        case u'‘': singleOpen = true; continue;
        case u'’': singleOpen = false; continue;
        case u'"':
            // In a paragraph with Chinese in it every straight quote pairs up, Latin text inside or not.
            if (hasChinese) {
                data[i] = doubleOpen ? u'”' : u'“';
                doubleOpen = !doubleOpen;
                changed = true;
            }
            continue;
        case u'\'':
            if (hasChinese && !(i > 0 && i + 1 < n && isAsciiAlnum(data[i - 1]) && isAsciiAlnum(data[i + 1]))) {
                data[i] = singleOpen ? u'’' : u'‘'; // not an apostrophe (don't)
                singleOpen = !singleOpen;
                changed = true;
            }
            continue;
        case u',': case u'.': case u'!': case u'?': case u':': case u';': case u'(': case u')':
            break;
        default:
            continue;
        }
        if (i > 0 && i + 1 < n && isAsciiDigit(data[i - 1]) && isAsciiDigit(data[i + 1]))
            continue; // 3.14, 1,000, 12:30
        if (c == u'.' && flags[size_t(i)] == kSeeThrough)
            continue; // part of a dotted ellipsis: rule 3's, not a full stop
        if (!nextToChinese(s, flags, i))
            continue;
        data[i] = fullWidthOf(c);
        flags[size_t(i)] = kChinese; // the next mark sees a full-width neighbour already
        changed = true;
    }
    return changed;
}

void appendIndent(QString &out, LayoutSettings::Indent indent)
{
    switch (indent) {
    case LayoutSettings::Indent::FourSpaces: out += QLatin1String("    "); break;
    case LayoutSettings::Indent::TwoFullWidthSpaces: out += QStringLiteral("\u3000\u3000"); break;
    case LayoutSettings::Indent::None: break;
    }
}

QString applyMarks(QStringView body, const LayoutSettings &settings)
{
    QString marked = settings.fullWidthPunctuation ? toFullWidthPunctuation(body) : body.toString();
    return settings.ellipsesAndDashes ? tidyEllipsesAndDashes(marked) : marked;
}

} // namespace

bool isCjkIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0x20000 && c <= 0x3134F);
}

bool isChineseCharacter(char32_t c)
{
    return isCjkIdeograph(c) || isFullWidthPunctuation(c);
}

QString toFullWidthPunctuation(QStringView paragraph)
{
    QString s = paragraph.toString();
    const std::vector<char> flags = chineseFlags(s);
    const bool hasChinese = std::find(flags.begin(), flags.end(), char(kChinese)) != flags.end();
    // A mark turned full-width can give its neighbour a Chinese side ("a,(中"): until nothing changes.
    while (fullWidthPass(s, hasChinese)) {
    }
    return s;
}

QString tidyEllipsesAndDashes(QStringView s)
{
    const std::vector<char> flags = chineseFlags(s);
    const qsizetype n = s.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        if (isDot(c)) {
            while (j < n && isDot(s[j]))
                ++j;
            if (dotRunBecomesEllipsis(s, i, j))
                out += QStringLiteral("……");
            else if (j - i == 2 && s[i] == u'。' && s[i + 1] == u'。')
                out += u'。';
            else
                out += s.mid(i, j - i);
        } else if (c == u'-' || c == u'—') {
            while (j < n && s[j] == c)
                ++j;
            const bool nextToChinese =
                (i > 0 && flags[size_t(i - 1)] == kChinese) || (j < n && flags[size_t(j)] == kChinese);
            const bool becomesDash = c == u'-' ? j - i >= 2 && nextToChinese : j - i == 1 && nextToChinese;
            if (becomesDash)
                out += QStringLiteral("——");
            else
                out += s.mid(i, j - i);
        } else if (c == u'，') {
            while (j < n && s[j] == c)
                ++j;
            out += c;
        } else {
            out += c;
        }
        i = j;
    }
    return out;
}

QString layOutText(QStringView text, const LayoutSettings &settings)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const QLatin1String separator = settings.emptyLineBetween ? QLatin1String("\n\n") : QLatin1String("\n");
    bool first = true;
    for (qsizetype i = 0; i <= text.size();) {
        qsizetype end = i;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        QStringView line = text.mid(i, end - i);
        // The next line starts after this break (CR LF is one).
        i = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);

        qsizetype lead = 0;
        while (lead < line.size() && isBlank(line[lead]))
            ++lead;
        if (settings.tidyParagraphs) {
            qsizetype tail = line.size();
            while (tail > lead && isBlank(line[tail - 1]))
                --tail;
            if (tail == lead)
                continue; // a paragraph of blanks only
            if (!first)
                out += separator;
            appendIndent(out, settings.indent);
            out += applyMarks(line.mid(lead, tail - lead), settings);
        } else {
            // The lines stay as they are; only a line with text gets the chosen indent.
            if (!first)
                out += u'\n';
            if (lead == line.size()) {
                out += line;
            } else {
                appendIndent(out, settings.indent);
                out += applyMarks(line.mid(lead), settings);
            }
        }
        first = false;
    }
    return out;
}

QList<TextSpan> halfWidthPunctuationToChange(QStringView paragraph)
{
    QList<TextSpan> spans;
    const QString marked = toFullWidthPunctuation(paragraph); // same length as the paragraph
    const std::vector<char> flags = chineseFlags(marked);
    const qsizetype n = marked.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i + 1;
        const QChar c = marked[i];
        if (isDot(c) || c == u'-') {
            while (j < n && (c == u'-' ? marked[j] == u'-' : isDot(marked[j])))
                ++j;
            bool hasHalfWidthDot = false;
            for (qsizetype k = i; k < j; ++k)
                hasHalfWidthDot = hasHalfWidthDot || paragraph[k] == u'.';
            const bool nextToChinese =
                (i > 0 && flags[size_t(i - 1)] == kChinese) || (j < n && flags[size_t(j)] == kChinese);
            const bool runChanges = c == u'-' ? j - i >= 2 && nextToChinese
                                              : hasHalfWidthDot && dotRunBecomesEllipsis(marked, i, j);
            if (runChanges) {
                spans.append({int(i), int(j - i)});
                i = j;
                continue;
            }
        }
        for (qsizetype k = i; k < j; ++k) {
            if (paragraph[k] != marked[k])
                spans.append({int(k), 1});
        }
        i = j;
    }
    return spans;
}

} // namespace aurvane
