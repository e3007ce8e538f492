#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace aurvane {

// The rules of 一键排版, each one a setting of 排版设置; the defaults are what web-novel platforms ask for.
struct LayoutSettings {
    enum class Indent { FourSpaces, TwoFullWidthSpaces, None };

    // 1: one paragraph per line, blank lines dropped, spaces, full-width spaces and tabs cut at both ends.
    bool tidyParagraphs = true;
    // 2: , . ! ? : ; ( ) and straight quotes next to Chinese become full-width.
    bool fullWidthPunctuation = true;
    // 3: ... and … become ……, -- and a lone — become ——, doubled ，，and 。。 become one.
    bool ellipsesAndDashes = true;
    // 4: the indent each paragraph starts with, and an empty line between paragraphs.
    Indent indent = Indent::FourSpaces;
    bool emptyLineBetween = true;

    bool operator==(const LayoutSettings &) const = default;
};

// 一键排版 of a chapter's text (widget form: LF line breaks; CR LF and lone CR are read as breaks too).
// Idempotent: laying out its own result changes nothing.
QString layOutText(QStringView text, const LayoutSettings &settings = {});

// Rule 2 on one paragraph; the result has the same length.
QString toFullWidthPunctuation(QStringView paragraph);
// Rule 3 on one paragraph.
QString tidyEllipsesAndDashes(QStringView paragraph);

// A piece of a paragraph: where it starts and how many UTF-16 units it takes.
struct TextSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan &) const = default;
};
// The half-width punctuation of one paragraph that rules 2 and 3 would change, in order: a single mark
// that becomes full-width, or a run of dots or hyphens that becomes …… or ——.
QList<TextSpan> halfWidthPunctuationToChange(QStringView paragraph);

// Whether `c` (a code point) counts as Chinese for the rules: a CJK ideograph or full-width punctuation.
bool isChineseCharacter(char32_t c);
// A CJK ideograph (basic block, extension A and beyond, compatibility ideographs).
bool isCjkIdeograph(char32_t c);

} // namespace aurvane
