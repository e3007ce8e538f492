/*
 * Checks a novel's chapters before publishing and returns each problem as a finding with a place,
 * an excerpt and a key under which the author can set it aside. The constructor indexes the
 * allowed doubled words; after that the checker is only read, which lets chapters run in parallel.
 * check() first compares the numbers in all chapter names, then runs checkText() on the chapters
 * in range, which walks the text line by line and adds the whole-chapter findings last. Both sets
 * are merged per chapter, sorted by offset and filtered by key. Half-width punctuation comes from
 * the layout rules, so what is reported here is what laying out would change.
 */
#include "storage/publish/publish_check.h"

#include <QtConcurrent/QtConcurrentMap>

#include <QLocale>

#include <algorithm>
#include <map>

namespace aurvane {
namespace {

// Counted in UTF-16 units. Place-based keys are built from the excerpt, so another value here
// changes those keys, and findings already set aside would show up again.
constexpr int kContext = 8; // characters shown on either side of a finding

// The same three characters the layout rules trim from a paragraph's ends.
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x3000) || c == u'\t';
}

// The locale is fixed so that 12345 reads 12,345 whatever the system's language.
QString thousands(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// The found part in its paragraph, marked: "…前文【违禁词】后文…".
QString excerptOf(QStringView text, int start, int length)
{
    // The context grows outwards from the found part and stops at a line break, so an excerpt
    // stays within one paragraph and may be shorter than kContext on either side.
    int from = start;
    while (from > 0 && start - from < kContext && text[from - 1] != u'\n')
        --from;
    const int end = start + length;
    int to = end;
    while (to < text.size() && to - end < kContext && text[to] != u'\n')
        ++to;
    return text.mid(from, start - from).toString() + u'【' + text.mid(start, length) + u'】'
           + text.mid(end, to - end);
}

// The category name is part of the key, so the same text found by two checks gives two keys that
// are set aside separately. Changing a name in checkCategoryName() makes keys stored under the old
// one stop matching.
QString keyOf(CheckCategory category, const QString &what)
{
    return checkCategoryName(category) + u'|' + what;
}

// Opening and closing marks that must pair up within a paragraph.
QChar closerOf(QChar c)
{
    // A null QChar means the character opens nothing, and checkText() relies on that to tell
    // openers from other characters. The straight quote is absent because it opens and closes with
    // the same character; it is handled apart. A pair added here needs its closer in isCloser()
    // too, or the opener can never be closed.
    switch (c.unicode()) {
    case u'“': return u'”';
    case u'‘': return u'’';
    case u'「': return u'」';
    case u'『': return u'』';
    case u'（': return u'）';
    case u'(': return u')';
    case u'《': return u'》';
    case u'【': return u'】';
    case u'〈': return u'〉';
    case u'[': return u']';
    case u'［': return u'］';
    case u'{': return u'}';
    case u'｛': return u'｝';
    case u'〔': return u'〕';
    default: return QChar();
    }
}

bool isCloser(QChar c)
{
    switch (c.unicode()) {
    case u'”': case u'’': case u'」': case u'』': case u'）': case u')': case u'》': case u'】': case u'〉':
    case u']': case u'］': case u'}': case u'｝': case u'〕':
        return true;
    default:
        return false;
    }
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether the layout rules could change anything half-width in the line: most lines of a Chinese novel
// hold no ASCII mark at all and need no closer look.
bool hasHalfWidthMark(QStringView line)
{
    // The list must cover every half-width character the layout rules can replace: a mark missing
    // here would go unreported in a line that has no other one.
    for (QChar c : line) {
        switch (c.unicode()) {
        case u',': case u'.': case u'!': case u'?': case u':': case u';': case u'(': case u')': case u'"':
        case u'\'': case u'-':
            return true;
        default:
            break;
        }
    }
    return false;
}

// 第12章 风起 passes: 章 is at index 3 and the rest is a blank and a name. 第12章风起 fails for want of the
// blank, and 第12章 with nothing but blanks after it fails for want of a name.
bool followsTitlePattern(QStringView name)
{
    while (!name.isEmpty() && isBlank(name.front()))
        name = name.mid(1);
    if (!name.startsWith(u'第'))
        return false;
    const qsizetype mark = name.indexOf(u'章');
    // 章 at index 1 would leave no room for a number after 第.
    if (mark < 2 || chapterNumberOf(name) < 0)
        return false;
    const QStringView rest = name.mid(mark + 1);
    qsizetype k = 0;
    while (k < rest.size() && isBlank(rest[k]))
        ++k;
    return k > 0 && k < rest.size(); // a space, then the chapter's own name
}

} // namespace

QString checkCategoryName(CheckCategory category)
{
    switch (category) {
    case CheckCategory::SensitiveWord: return QStringLiteral("敏感词");
    case CheckCategory::Punctuation: return QStringLiteral("标点");
    case CheckCategory::RepeatedWord: return QStringLiteral("重复字");
    case CheckCategory::Quote: return QStringLiteral("引号");
    case CheckCategory::LongParagraph: return QStringLiteral("段落过长");
    case CheckCategory::Length: return QStringLiteral("字数");
    case CheckCategory::Title: return QStringLiteral("标题");
    case CheckCategory::ChapterNumber: return QStringLiteral("章节序号");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that warn
    // about unhandled enumerators can point out a new category without a name.
    return {};
}

int parseChineseNumber(QStringView numerals)
{
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    // Twelve digits still fit a qint64, so the sums below cannot overflow before they are compared
    // with INT_MAX.
    if (numerals.isEmpty() || numerals.size() > 12)
        return -1;
    const auto digitOf = [](QChar c) -> int {
        if (c == u'〇')
            return 0;
        if (c == u'两')
            return 2;
        return int(digits.indexOf(c));
    };
    // This pass rejects everything but digits and units, so in the unit loop further down a
    // negative digitOf() can only mean a unit.
    bool hasUnit = false;
    for (QChar c : numerals) {
        if (c == u'十' || c == u'百' || c == u'千' || c == u'万')
            hasUnit = true;
        else if (digitOf(c) < 0)
            return -1;
    }
    qint64 value = 0;
    if (!hasUnit) { // 一〇二: digit by digit
        for (QChar c : numerals)
            value = value * 10 + digitOf(c);
        return value > INT_MAX ? -1 : int(value);
    }
    // `section` collects the part below the next 万 and `pending` holds a digit waiting for its
    // unit, -1 when there is none. 一万二千零三: 万 moves 1 into value as 10000, 千 makes section 2000, 零
    // is overwritten by 三, and the end adds 2000 + 3 for 12003.
    qint64 section = 0;
    qint64 pending = -1;
    for (QChar c : numerals) {
        const int digit = digitOf(c);
        if (digit >= 0) {
            pending = digit;
        } else if (c == u'万') {
            // A digit directly before 万 has no unit of its own and counts as ones: 十二万 is (10 + 2)
            // * 10000. 万 with nothing before it counts as one.
            section += qMax<qint64>(pending, 0);
            value += (section == 0 ? 1 : section) * 10000;
            section = 0;
            pending = -1;
        } else {
            const int unit = c == u'十' ? 10 : c == u'百' ? 100 : 1000;
            section += (pending < 0 ? 1 : pending) * unit; // 十二: a unit without a digit is one of it
            pending = -1;
        }
    }
    value += section + qMax<qint64>(pending, 0);
    return value > INT_MAX ? -1 : int(value);
}

int chapterNumberOf(QStringView name)
{
    while (!name.isEmpty() && isBlank(name.front()))
        name = name.mid(1);
    if (!name.startsWith(u'第'))
        return -1;
    const qsizetype mark = name.indexOf(u'章');
    if (mark < 2)
        return -1;
    // At least one character long, since 章 stands at index 2 or later.
    const QStringView numerals = name.mid(1, mark - 1);
    bool arabic = true;
    qint64 value = 0;
    for (QChar c : numerals) {
        // ASCII and full-width digits may be mixed. The first character that is neither hands the
        // whole numeral to parseChineseNumber(), which refuses Arabic digits, so 第1二章 has no
        // number.
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digit = c.unicode() - 0xFF10;
        if (digit < 0) {
            arabic = false;
            break;
        }
        value = value * 10 + digit;
        // Tested after each digit, so a long row of digits is refused before value can overflow.
        if (value > INT_MAX)
            return -1;
    }
    return arabic ? int(value) : parseChineseNumber(numerals);
}

PublishChecker::PublishChecker(CheckSettings settings, TermMatcher terms, CharacterCounter counter)
    : m_settings(std::move(settings))
    , m_terms(std::move(terms))
    , m_count(std::move(counter))
{
    // Each allowed word by every doubled part in it ("的的确确" allows 的的 and 确确).
    for (const QString &word : m_settings.repeatAllowList) {
        // Reads m_settings because the parameter has been moved from. For 的的确确 a unit of 1 stores
        // 的的 at 0 and 确确 at 2; a unit of 2 compares 的的 with 确确 and stores nothing.
        for (int unit = 1; unit <= 2; ++unit) {
            for (int i = 0; i + 2 * unit <= word.size(); ++i) {
                if (QStringView(word).mid(i, unit) == QStringView(word).mid(i + unit, unit))
                    m_allowed[word.mid(i, 2 * unit)].append({word, i});
            }
        }
    }
}

void PublishChecker::checkText(const NovelChapter &chapter, QList<CheckFinding> &out) const
{
    const QStringView text = chapter.text;
    // Offsets are relative to the chapter's text, not the line, so the per-line checks add `base`
    // to theirs.
    const auto add = [&](CheckCategory category, int offset, int length, const QString &excerpt, const QString &key) {
        CheckFinding finding;
        finding.position = chapter.position;
        finding.recno = chapter.recno;
        finding.chapterName = chapter.name;
        finding.offset = offset;
        finding.length = length;
        finding.category = category;
        finding.excerpt = excerpt;
        finding.key = keyOf(category, key);
        out.append(finding);
    };
    // The excerpt doubles as the key: a finding set aside returns once the text around it is
    // edited, and two places in a chapter with the same surroundings are set aside together.
    const auto addAt = [&](CheckCategory category, int offset, int length) {
        const QString excerpt = excerptOf(text, offset, length);
        add(category, offset, length, excerpt, excerpt);
    };

    // The key is the term itself, so setting one aside covers each occurrence of it in the
    // chapter.
    for (const TermMatcher::Match &match : m_terms.find(text)) {
        add(CheckCategory::SensitiveWord, match.start, match.length, excerptOf(text, match.start, match.length),
            m_terms.terms().at(match.term));
    }

    for (qsizetype lineStart = 0; lineStart <= text.size();) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = text.mid(lineStart, lineEnd - lineStart);
        const int base = int(lineStart);
        lineStart = lineEnd + 1;
        if (line.isEmpty())
            continue;

        if (hasHalfWidthMark(line)) {
            for (const TextSpan &span : halfWidthPunctuationToChange(line))
                addAt(CheckCategory::Punctuation, base + span.start, span.length);
        }

        // 重复字: a Chinese character, or two, written twice in a row.
        const qsizetype n = line.size();
        // A single doubled character is tried first, so 哈哈哈哈 gives two findings of 哈哈 and not one
        // of two characters doubled. The pair form, as in 研究研究, needs two different characters.
        for (qsizetype i = 0; i + 1 < n;) {
            int unit = 0;
            if (isCjkIdeograph(line[i].unicode()) && line[i] == line[i + 1])
                unit = 1;
            else if (i + 3 < n && line[i] != line[i + 1] && line[i] == line[i + 2] && line[i + 1] == line[i + 3]
                     && isCjkIdeograph(line[i].unicode()) && isCjkIdeograph(line[i + 1].unicode()))
                unit = 2;
            if (unit == 0) {
                ++i;
                continue;
            }
            bool allowed = false;
            // The doubled part is allowed only where the whole allowed word stands around it. In
            // 他的的确确来了, 确确 is at 3 and sits at 2 in its word, so the four characters from 1 are
            // compared. The test i >= at keeps that start from falling before the line.
            for (const auto &[word, at] : m_allowed.value(line.mid(i, 2 * unit).toString())) {
                if (i >= at && line.mid(i - at, word.size()) == word) {
                    allowed = true;
                    break;
                }
            }
            if (allowed) {
                // Moves on by one character, not past the pair, so a repetition that begins inside
                // an allowed one is still looked at.
                ++i;
                continue;
            }
            addAt(CheckCategory::RepeatedWord, base + int(i), 2 * unit);
            i += 2 * unit;
        }

        // 引号: every opening mark closed within the paragraph, every closing mark opened.
        QList<std::pair<QChar, int>> open;
        // `open` is a stack of the marks not closed yet, each with its index in the line.
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = line[i];
            if (c == u'"') {
                // A straight quote closes only when the innermost open mark is one too; otherwise
                // it opens a new pair.
                if (!open.isEmpty() && open.last().first == u'"')
                    open.removeLast();
                else
                    open.append({c, int(i)});
            } else if (!closerOf(c).isNull()) {
                open.append({c, int(i)});
            } else if (isCloser(c)) {
                if (c == u'’' && i > 0 && i + 1 < n && isAsciiLetter(line[i - 1]) && isAsciiLetter(line[i + 1]))
                    continue; // an apostrophe: don’t
                // Looks for the nearest opener that fits. In “（好” the closing ” matches the “ at
                // the bottom, so the （ above it is reported as never closed and both leave the
                // stack. A closer with no opener is reported itself and leaves the stack as it
                // was.
                qsizetype k = open.size() - 1;
                while (k >= 0 && closerOf(open[k].first) != c)
                    --k;
                if (k < 0) {
                    addAt(CheckCategory::Quote, base + int(i), 1);
                    continue;
                }
                for (qsizetype j = k + 1; j < open.size(); ++j)
                    addAt(CheckCategory::Quote, base + open[j].second, 1);
                open.resize(k);
            }
        }
        for (const auto &[mark, at] : open)
            addAt(CheckCategory::Quote, base + at, 1);

        const qint64 count = m_count(line);
        if (count > m_settings.paragraphLimit) {
            qsizetype first = 0;
            while (first < n && isBlank(line[first]))
                ++first;
            const QString opening = line.mid(first, 16).toString();
            // The key is the paragraph's opening, not its count, so the finding stays set aside
            // while the paragraph grows or shrinks further on. All three values go into one arg()
            // call, so a %1 in the author's text is not taken for a placeholder.
            add(CheckCategory::LongParagraph, base + int(first), 0,
                QStringLiteral("本段 %1 字（上限 %2）：%3…").arg(thousands(count), thousands(m_settings.paragraphLimit), opening),
                opening);
        }
    }

    const qint64 total = m_count(text);
    // Both limits are themselves allowed. The keys hold no count: a chapter set aside as too short
    // stays so while it is edited, but is reported anew if it becomes too long.
    if (total < m_settings.minChars) {
        add(CheckCategory::Length, 0, 0,
            QStringLiteral("本章 %1 字，少于 %2 字").arg(thousands(total), thousands(m_settings.minChars)),
            QStringLiteral("少"));
    } else if (total > m_settings.maxChars) {
        add(CheckCategory::Length, 0, 0,
            QStringLiteral("本章 %1 字，多于 %2 字").arg(thousands(total), thousands(m_settings.maxChars)),
            QStringLiteral("多"));
    }
    if (!followsTitlePattern(chapter.name)) {
        add(CheckCategory::Title, 0, 0, QStringLiteral("章名“%1”不是“第N章 章名”的格式").arg(chapter.name),
            chapter.name);
    }
}

QList<CheckFinding> PublishChecker::check(const QList<NovelChapter> &novel, int first, int last,
                                          const QHash<qint64, QSet<QString>> &ignored) const
{
    QList<CheckFinding> all;
    // 章节序号 over the run of all names: each number once, none skipped.
    std::map<int, int> firstIndexOf; // chapter number -> index in `novel` of its first chapter
    // Filled for the whole novel; those of chapters outside first..last are never picked up below.
    QHash<int, QList<CheckFinding>> numberFindings; // by index in `novel`
    const auto numberFinding = [&](int index, const QString &excerpt, const QString &key) {
        const NovelChapter &chapter = novel[index];
        CheckFinding finding;
        finding.position = chapter.position;
        finding.recno = chapter.recno;
        finding.chapterName = chapter.name;
        finding.category = CheckCategory::ChapterNumber;
        finding.excerpt = excerpt;
        finding.key = keyOf(CheckCategory::ChapterNumber, key);
        numberFindings[index].append(finding);
    };
    for (int i = 0; i < novel.size(); ++i) {
        const int number = chapterNumberOf(novel[i].name);
        if (number < 0)
            continue;
        // emplace() keeps an existing entry, so each later duplicate is reported against the first
        // chapter with that number.
        const auto [seen, isNew] = firstIndexOf.emplace(number, i);
        if (!isNew) {
            numberFinding(i, QStringLiteral("第%1章重复：第 %2 个章节已是第%1章").arg(number).arg(novel[seen->second].position),
                          QStringLiteral("重复%1").arg(number));
        }
    }
    // The map runs in ascending number, whatever the order of the chapters. With 1, 2, 2, 5 the
    // step from 2 to 5 gives 缺少第3章至第4章, attached to the first chapter numbered 5. Numbers missing
    // before the lowest one are not reported.
    for (auto it = firstIndexOf.begin(); it != firstIndexOf.end(); ++it) {
        const auto next = std::next(it);
        if (next == firstIndexOf.end() || next->first == it->first + 1)
            continue;
        const int from = it->first + 1;
        const int to = next->first - 1;
        const QString missing = from == to ? QStringLiteral("缺少第%1章").arg(from)
                                           : QStringLiteral("缺少第%1章至第%2章").arg(from).arg(to);
        numberFinding(next->second, missing, QStringLiteral("缺少%1-%2").arg(from).arg(to));
    }

    // The chapters' own checks share nothing: every core takes its part of the novel.
    QList<int> chosen;
    for (int i = 0; i < novel.size(); ++i) {
        if (novel[i].position >= first && novel[i].position <= last)
            chosen.append(i);
    }
    // blockingMapped() returns results in the order of its input, so perChapter[k] belongs to
    // chosen[k], and it waits for all of them, so capturing `novel` by reference holds. The term
    // matcher and the counter are called from several threads at once and must allow that.
    const QList<QList<CheckFinding>> perChapter =
        QtConcurrent::blockingMapped<QList<QList<CheckFinding>>>(chosen, [this, &novel](int i) {
            QList<CheckFinding> found;
            checkText(novel[i], found);
            return found;
        });
    for (qsizetype k = 0; k < chosen.size(); ++k) {
        const int i = chosen[k];
        const NovelChapter &chapter = novel[i];
        QList<CheckFinding> found = perChapter[k];
        found += numberFindings.value(i);
        // Stable, so findings at the same offset keep the order in which the checks ran, with the
        // numbering ones last among them. Whole-chapter findings have offset 0 and come before
        // those further into the text.
        std::stable_sort(found.begin(), found.end(),
                         [](const CheckFinding &a, const CheckFinding &b) { return a.offset < b.offset; });
        // Looked up by recno and not by position, so what was set aside stays with its chapter
        // when the list is reordered.
        const QSet<QString> setAside = ignored.value(chapter.recno);
        for (CheckFinding &finding : found) {
            if (!setAside.contains(finding.key))
                all.append(std::move(finding));
        }
    }
    return all;
}

} // namespace aurvane
