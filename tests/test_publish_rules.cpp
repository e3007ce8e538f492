// The publishing rules as pure functions: 一键排版's layout, the blocked-word automaton, the checks of
// 发布前检查, the word lists and the settings.
#include "program_dir_fixture.h"

#include "platform/text_codec.h"
#include "storage/companion_database.h"
#include "storage/publish/layout_rules.h"
#include "storage/publish/publish_check.h"
#include "storage/publish/publish_settings.h"
#include "storage/publish/term_files.h"
#include "storage/publish/term_matcher.h"
#include "writer/model/live_count.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace aurvane;

// Checks the publishing rules by calling them directly, with no window: text goes in, and the
// laid-out text, spans, matches or findings that come back are compared with what the test spells
// out. Qt Test runs a slot once per row of the table that its _data partner fills, so a new case
// is usually just a new row. The helpers in the unnamed namespace build chapters and a checker
// whose defaults let a row concentrate on one rule. The tests of the term folder and the stored
// settings work in a program directory made by a fixture, which has to exist before the functions
// that look for that folder are called.
class PublishRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void layoutSettings_data();
    void layoutSettings();
    void punctuationToChange_data();
    void punctuationToChange();
    void automatonAgainstPlainScan();
    void automatonSkipsFillers_data();
    void automatonSkipsFillers();
    void checks_data();
    void checks();
    void chapterNumbers_data();
    void chapterNumbers();
    void ignoredFindingsStayHidden();
    void termFiles();
    void termFolderStartsWithANote();
    void settingsRoundTrip();
};

namespace {

// Reads the novel sample afresh on each call, so one caller can alter its copy and still get the
// original text. A missing file aborts the whole run, because the comparison built on this text
// would mean nothing without it.
QString corpusText()
{
    QFile file(QStringLiteral(AURVANE_TEST_DATA "/红楼梦_第1-3章.txt"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test data missing");
    return QString::fromUtf8(file.readAll());
}

// Every occurrence of `term` in `text` when fillers between its characters are skipped, found the slow
// way: from every start, walk term and text side by side.
QList<std::pair<int, int>> plainScan(const QString &text, const QString &term)
{
    // The term must not be empty and must already be folded: only the text's characters are folded
    // here, while the term is compared as it stands. Callers therefore pass entries of
    // matcher.terms(), not the raw words.
    QList<std::pair<int, int>> hits;
    const auto fold = &TermMatcher::folded;
    for (int start = 0; start < text.size(); ++start) {
        // A hit has to start on the term's first character, and it ends right after the last one,
        // so fillers around a match are never part of it. Those inside are counted: 违*禁 词 gives
        // length 5 for a term of three characters.
        if (fold(text[start]) != term[0])
            continue;
        int at = start + 1;
        int k = 1;
        while (k < term.size()) {
            int fillers = 0;
            // The loop may step one filler past the limit on purpose. With a limit of 3, a run of
            // four leaves the count at 4, which is how the test below tells a run that is too long
            // from one that just fits.
            while (at < text.size() && TermMatcher::isFiller(text[at]) && fillers <= TermMatcher::kMaxFillers) {
                ++at;
                ++fillers;
            }
            if (fillers > TermMatcher::kMaxFillers || at >= text.size() || fold(text[at]) != term[k])
                break;
            ++at;
            ++k;
        }
        if (k == term.size())
            hits.append({start, at - start});
    }
    return hits;
}

PublishChecker checker(const QStringList &terms = {}, CheckSettings settings = {})
{
    // The checker gets its way of counting characters as a function. Figures in the findings
    // therefore follow the live count, which leaves out the spaces of an indent: four spaces and
    // 2,001 characters are reported as 2,001.
    return PublishChecker(std::move(settings), TermMatcher(terms), [](QStringView text) { return liveCount(text); });
}

// A chapter long enough for 字数 and named as the title rule wants, unless the row says otherwise.
NovelChapter chapter(const QString &text, const QString &name = QStringLiteral("第1章 开端"))
{
    return NovelChapter{1, 1, name, text};
}

QString filler(int n)
{
    // One unbroken paragraph of a single repeated character. It gives no 重复字 finding however long
    // it is, but beyond 300 characters it does give one for 段落过长, so tests that use it look at one
    // category or use paragraphs() instead.
    return QString(n, u'好');
}

// `n` characters in paragraphs of 100, none too long.
QString paragraphs(int n)
{
    QStringList lines;
    // The last paragraph takes what is left, so the sum stays n: 2100 gives 21 full lines, and 250
    // would give 100, 100 and 50. The line breaks come on top of n.
    for (; n > 0; n -= 100)
        lines.append(filler(qMin(n, 100)));
    return lines.join(u'\n');
}

} // namespace

// Expected texts follow the default settings: four spaces before each paragraph and one empty line
// between them. Each expected text must also be stable, since layout() feeds it through the rules
// again.
void PublishRulesTest::layout_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the example") << QStringLiteral("  他说:\"你来了.\"  \n\n第二段,有数字3.14和1,000,还有网址www.abc.com...\n"
                                                   "　　第三段！！没有缩进的人。。。然后--他走了")
                                 << QStringLiteral("    他说：“你来了。”\n\n    第二段，有数字3.14和1,000，还有网址www.abc.com……\n\n"
                                                   "    第三段！！没有缩进的人……然后——他走了");
    QTest::newRow("empty chapter") << QString() << QString();
    // Nothing but white space gives an empty text, not a lone indent or a row of empty lines.
    QTest::newRow("blank lines only") << QStringLiteral(" \n\t\n　\n") << QString();
    QTest::newRow("numbers and times") << QStringLiteral("价格是3.14元,时间12:30,共1,000人.")
                                       << QStringLiteral("    价格是3.14元，时间12:30，共1,000人。");
    // A mark between a digit and the paragraph's end has no Chinese neighbour: it stays.
    QTest::newRow("number at a sentence end") << QStringLiteral("他有3个苹果.第二天吃了2.")
                                              << QStringLiteral("    他有3个苹果。第二天吃了2.");
    // An ellipsis does not count as a Chinese neighbour. The first comma changes because 然 follows
    // it; the second has only the ellipsis and a space beside it and stays.
    QTest::newRow("marks around ellipses") << QStringLiteral("好了...,然后Wait..., ok")
                                           << QStringLiteral("    好了……，然后Wait……, ok");
    // The address ends at the first Chinese character. Its colon, dots and question mark are kept,
    // and only the full stop after 看看 changes.
    QTest::newRow("addresses") << QStringLiteral("访问www.abc.com或http://x.cn/a?b=1看看.")
                               << QStringLiteral("    访问www.abc.com或http://x.cn/a?b=1看看。");
    // The decision is made mark by mark, not for the paragraph: the comma in "Hello, world!" stays
    // between Latin words, while the quotation marks around it and the full stop before 她 change.
    QTest::newRow("English sentence inside Chinese")
        << QStringLiteral("他说\"Hello, world!\"然后走了.I'm fine, thanks.她笑了")
        << QStringLiteral("    他说“Hello, world!”然后走了。I'm fine, thanks。她笑了");
    // Without Chinese text the quotes, brackets and commas stay half-width, but the indent and the
    // ellipsis rule still apply.
    QTest::newRow("English paragraph untouched") << QStringLiteral("Hello, world! It's 3:30 (really)...")
                                                 << QStringLiteral("    Hello, world! It's 3:30 (really)……");
    // The full stop stands between two quotation marks, with no Chinese character directly beside
    // it, and must still change.
    QTest::newRow("nested quotes") << QStringLiteral("他说:\"她说'你好'.\"")
                                   << QStringLiteral("    他说：“她说‘你好’。”");
    QTest::newRow("quotes in turn") << QStringLiteral("\"一\"和\"二\",还有\"三\"")
                                    << QStringLiteral("    “一”和“二”，还有“三”");
    QTest::newRow("brackets and marks") << QStringLiteral("他(笑)道:好吗?好!就这样;走")
                                        << QStringLiteral("    他（笑）道：好吗？好！就这样；走");
    // The comma touches only a Latin letter and a bracket. The bracket changes because of 中, and
    // the comma changes with it: the effect passes along a chain of marks.
    QTest::newRow("chain of marks") << QStringLiteral("结束a,(中)") << QStringLiteral("    结束a，（中）");
    // Any length of … comes out as exactly two, and a mixed run such as .。. counts as an ellipsis.
    // Two 。 are only a doubled full stop and shrink to one.
    QTest::newRow("ellipses") << QStringLiteral("等等…然后……再…………还有.。.和。。") << QStringLiteral("    等等……然后……再……还有……和。");
    // One dash or three next to Chinese text become the two-part dash; between Latin letters, as
    // in a--b, they stay.
    QTest::newRow("dashes") << QStringLiteral("他—走了,我---留下,a--b,——好") << QStringLiteral("    他——走了，我——留下，a--b，——好");
    QTest::newRow("doubled marks") << QStringLiteral("好，，吧。。真的！！吗？？") << QStringLiteral("    好，吧。真的！！吗？？");
    // CR LF, a lone LF and a lone CR each end a line, and several empty lines in a row shrink to
    // one.
    QTest::newRow("CR LF and tabs") << QStringLiteral("\t一\r\n\r\n\r\n二\t\r三") << QStringLiteral("    一\n\n    二\n\n    三");
    QTest::newRow("already laid out") << QStringLiteral("    第一段。\n\n    第二段。") << QStringLiteral("    第一段。\n\n    第二段。");
    // These characters take two UTF-16 units each. A neighbour test that looked at single units
    // would see half a character and leave the marks half-width.
    QTest::newRow("beyond the basic plane") << QStringLiteral("𠀀,𠀁.") << QStringLiteral("    𠀀，𠀁。");
}

void PublishRulesTest::layout()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString once = layOutText(input);
    QCOMPARE(once, expected);
    QCOMPARE(layOutText(once), once); // a second run changes nothing
}

// Each row starts from the default settings and changes a few fields, so a difference from
// layout_data() comes from those fields.
void PublishRulesTest::layoutSettings_data()
{
    QTest::addColumn<LayoutSettings>("settings");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Has something for each rule to act on: leading spaces, a half-width comma, three dots,
    // surplus empty lines and a double hyphen.
    const QString messy = QStringLiteral("  第一段,好...\n\n\n第二段--完");
    LayoutSettings fullWidthIndent;
    fullWidthIndent.indent = LayoutSettings::Indent::TwoFullWidthSpaces;
    QTest::newRow("two full-width spaces") << fullWidthIndent << messy
                                           << QStringLiteral("　　第一段，好……\n\n　　第二段——完");
    LayoutSettings bare;
    bare.indent = LayoutSettings::Indent::None;
    bare.emptyLineBetween = false;
    QTest::newRow("no indent, no empty line") << bare << messy << QStringLiteral("第一段，好……\n第二段——完");
    // With this rule off, the three dots must stay as they are. The punctuation rule is still on,
    // and it must not take them for three full stops.
    LayoutSettings marksOnly;
    marksOnly.ellipsesAndDashes = false;
    QTest::newRow("no ellipses and dashes") << marksOnly << messy << QStringLiteral("    第一段，好...\n\n    第二段--完");
    // Trailing spaces and the line holding one space survive, and no line is added or dropped. The
    // indent is a separate setting and still applies: the two leading spaces become four, and the
    // line of white space gets none.
    LayoutSettings untidy;
    untidy.tidyParagraphs = false;
    QTest::newRow("lines kept") << untidy << QStringLiteral("  第一段,好  \n\n \n第二段")
                                << QStringLiteral("    第一段，好  \n\n \n    第二段");
    // emptyLineBetween keeps its default here, so the input already has its one empty line.
    LayoutSettings nothing;
    nothing.tidyParagraphs = nothing.fullWidthPunctuation = nothing.ellipsesAndDashes = false;
    nothing.indent = LayoutSettings::Indent::None;
    QTest::newRow("every rule off") << nothing << QStringLiteral("第一段,好\n\n第二段") << QStringLiteral("第一段,好\n\n第二段");
}

// The second run uses the same settings as the first, because a text is stable only under the
// rules that made it.
void PublishRulesTest::layoutSettings()
{
    QFETCH(LayoutSettings, settings);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString once = layOutText(input, settings);
    QCOMPARE(once, expected);
    QCOMPARE(layOutText(once, settings), once);
}

// The spans refer to the paragraph as written. A run such as ... is one span, not three, and
// doubled full-width marks are not reported although the layout would shorten them.
void PublishRulesTest::punctuationToChange_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("marked"); // the spans in 【】

    QTest::newRow("single marks") << QStringLiteral("他说:好,3.14") << QStringLiteral("他说【:】好【,】3.14");
    QTest::newRow("runs") << QStringLiteral("然后...他--走") << QStringLiteral("然后【...】他【--】走");
    QTest::newRow("full-width only") << QStringLiteral("好，，吧。。") << QStringLiteral("好，，吧。。");
    QTest::newRow("Latin") << QStringLiteral("It's 12:30, ok.") << QStringLiteral("It's 12:30, ok.");
    QTest::newRow("quotes") << QStringLiteral("他说\"好\"") << QStringLiteral("他说【\"】好【\"】");
}

void PublishRulesTest::punctuationToChange()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, marked);
    QString shown = paragraph;
    const QList<TextSpan> spans = halfWidthPunctuationToChange(paragraph);
    // Going from the last span to the first keeps the earlier offsets valid while brackets are
    // inserted. In the first row the spans start at 2 and 4; inserting at 2 first would move the
    // comma to 6. The closing bracket goes in before the opening one for the same reason. This
    // relies on spans sorted by start that do not overlap.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        shown.insert(it->start + it->length, u'】');
        shown.insert(it->start, u'【');
    }
    QCOMPARE(shown, marked);
}

void PublishRulesTest::automatonAgainstPlainScan()
{
    QString text = corpusText();
    // The fixed seed gives the same text and terms on each run, so a failure can be repeated.
    QRandomGenerator random(20240521);
    // Fillers sprinkled into the text, some runs longer than a match may skip.
    const QString fillers = QStringLiteral(" 　*_-.·/|");
    for (int i = 0; i < 3000; ++i) {
        const int at = int(random.bounded(text.size()));
        // The upper bound is exclusive, so runs have one to five fillers, on both sides of the
        // three that a match may skip.
        const int run = int(random.bounded(1, 6));
        QString inserted;
        for (int k = 0; k < run; ++k)
            inserted += fillers[int(random.bounded(fillers.size()))];
        text.insert(at, inserted);
    }
    // Terms cut from the original text (so they occur), and some that do not.
    const QString source = corpusText();
    QStringList terms;
    for (int i = 0; i < 400; ++i) {
        const int length = int(random.bounded(1, 6));
        // The start is always below size minus length, so mid() never runs off the end and returns
        // a shorter term. Cuts holding a line break are dropped next, which leaves at most 400.
        QString term = source.mid(int(random.bounded(source.size() - length)), length);
        if (term.contains(u'\n'))
            continue;
        terms.append(term);
    }
    terms << QStringLiteral("不存在的词语") << QStringLiteral("ABC");
    const TermMatcher matcher(terms);
    QList<std::tuple<int, int, QString>> found;
    for (const TermMatcher::Match &match : matcher.find(text))
        found.append({match.start, match.length, matcher.terms().at(match.term)});
    QList<std::tuple<int, int, QString>> expected;
    // The plain scan walks the matcher's own list, not the local one. That list has the folded
    // form that plainScan() needs, and duplicate cuts cannot make the two sides count differently.
    for (const QString &term : matcher.terms()) {
        for (const auto &[start, length] : plainScan(text, term))
            expected.append({start, length, term});
    }
    // The matcher reports in the order it meets matches in the text, the plain scan term by term.
    // Only the sorted lists can be compared.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    // Guards against an empty success: two empty lists would be equal as well.
    QVERIFY(expected.size() > 1000);
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found, expected);
}

void PublishRulesTest::automatonSkipsFillers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // the matched pieces, joined with '|'

    // Pieces are cut from the text, not taken from the term list, so fillers, case and full width
    // appear as written: the term vpn yields ＶＰＮ and v-p-n.
    QTest::newRow("plain") << QStringLiteral("这是违禁词。") << QStringLiteral("违禁词");
    QTest::newRow("star and space") << QStringLiteral("这是违*禁 词。") << QStringLiteral("违*禁 词");
    // Three fillers are allowed in each gap, not in the whole match: this row skips six in all.
    QTest::newRow("three fillers") << QStringLiteral("违_-.禁·/|词") << QStringLiteral("违_-.禁·/|词");
    QTest::newRow("four fillers break it") << QStringLiteral("违****禁词") << QString();
    QTest::newRow("full-width space") << QStringLiteral("违　禁　词") << QStringLiteral("违　禁　词");
    QTest::newRow("other character breaks it") << QStringLiteral("违的禁词") << QString();
    QTest::newRow("line break breaks it") << QStringLiteral("违\n禁词") << QString();
    QTest::newRow("Latin, any case, full-width") << QStringLiteral("买ＶＰＮ和v-p-n") << QStringLiteral("ＶＰＮ|v-p-n");
    // Both terms start at the same place and both are reported, the shorter first because it ends
    // first.
    QTest::newRow("overlapping terms") << QStringLiteral("赌博机") << QStringLiteral("赌博|赌博机");
}

void PublishRulesTest::automatonSkipsFillers()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    // The last term is only spaces. No row expects a match for it, not even those whose text has
    // spaces.
    const TermMatcher matcher({QStringLiteral("违禁词"), QStringLiteral("vpn"), QStringLiteral("赌博"),
                               QStringLiteral("赌博机"), QStringLiteral("  ")});
    QStringList pieces;
    for (const TermMatcher::Match &match : matcher.find(text))
        pieces.append(text.mid(match.start, match.length));
    QCOMPARE(pieces.join(u'|'), found);
}

void PublishRulesTest::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("excerpts"); // of that category's findings

    const QString name = QStringLiteral("第1章 开端");
    // Long enough for the 字数 check, which wants 2,000 to 10,000 characters. As one paragraph it is
    // over the limit for 段落过长, which does no harm because checks() compares only the row's
    // category.
    const QString body = filler(2100);
    // The excerpt takes up to eight characters before the hit, here six 好 and 他说, and brackets the
    // words with their fillers.
    QTest::newRow("敏感词 found") << name << body + QStringLiteral("他说违 * 禁词。") << QStringLiteral("敏感词")
                               << QStringList{QStringLiteral("好好好好好好他说【违 * 禁词】。")};
    QTest::newRow("敏感词 not found") << name << body + QStringLiteral("他说违规词。") << QStringLiteral("敏感词") << QStringList();
    // The line break puts the sentence in its own paragraph. An excerpt stops at the paragraph's
    // edge, so none of the filler text shows up in it.
    QTest::newRow("标点 found") << name << body + QStringLiteral("\n他说:好") << QStringLiteral("标点")
                              << QStringList{QStringLiteral("他说【:】好")};
    QTest::newRow("标点 not found") << name << body + QStringLiteral("\n时间12:30，版本3.14，www.abc.com。")
                                  << QStringLiteral("标点") << QStringList();
    QTest::newRow("重复字 found") << name << body + QStringLiteral("\n我的的书，我们我们走") << QStringLiteral("重复字")
                               << QStringList{QStringLiteral("我【的的】书，我们我们走"), QStringLiteral("我的的书，【我们我们】走")};
    // Doubling is often proper Chinese. 的的 is accepted inside 的的确确, though the row above reports
    // it in 我的的书, so the check has to look at the characters around the pair.
    QTest::newRow("重复字 allowed") << name << body + QStringLiteral("\n妈妈渐渐常常的的确确哈哈哈，研究研究")
                                 << QStringLiteral("重复字") << QStringList();
    // Pairs are matched within a paragraph: the opening quote is reported because its paragraph
    // ends without a closing one, and the second ） because its partner is already used up.
    QTest::newRow("引号 found") << name << body + QStringLiteral("\n他说：“好。\n（没关）系）") << QStringLiteral("引号")
                              << QStringList{QStringLiteral("他说：【“】好。"), QStringLiteral("（没关）系【）】")};
    // The ’ in don’t stands between letters and must count as an apostrophe, not as a closing
    // quote without an opening one.
    QTest::newRow("引号 nested and closed") << name << body + QStringLiteral("\n他说：“她说‘好’。”《书》don’t")
                                        << QStringLiteral("引号") << QStringList();
    QTest::newRow("段落过长 found") << name << QStringLiteral("    ") + filler(2001) << QStringLiteral("段落过长")
                                << QStringList{QStringLiteral("本段 2,001 字（上限 300）：好好好好好好好好好好好好好好好好…")};
    // replace() does not look again at what it has inserted, so this gives ten paragraphs of 300
    // characters. Exactly 300 is still within the limit.
    QTest::newRow("段落过长 not found") << name << QString(10, u'\n').replace(u'\n', filler(300) + u'\n')
                                    << QStringLiteral("段落过长") << QStringList();
    QTest::newRow("字数 too few") << name << QStringLiteral("好") << QStringLiteral("字数")
                               << QStringList{QStringLiteral("本章 1 字，少于 2,000 字")};
    // 40 paragraphs of 260 characters make 10,400, over the upper limit with no paragraph too
    // long.
    QTest::newRow("字数 too many") << name << QString(40, u'\n').replace(u'\n', filler(260) + u'\n') << QStringLiteral("字数")
                                << QStringList{QStringLiteral("本章 10,400 字，多于 10,000 字")};
    QTest::newRow("字数 within") << name << body << QStringLiteral("字数") << QStringList();
    QTest::newRow("标题 found") << QStringLiteral("风起") << body << QStringLiteral("标题")
                              << QStringList{QStringLiteral("章名“风起”不是“第N章 章名”的格式")};
    QTest::newRow("标题 without a space") << QStringLiteral("第1章风起") << body << QStringLiteral("标题")
                                      << QStringList{QStringLiteral("章名“第1章风起”不是“第N章 章名”的格式")};
    QTest::newRow("标题 Chinese numerals") << QStringLiteral("第一百零三章 风起") << body << QStringLiteral("标题") << QStringList();
    QTest::newRow("标题 full-width space") << QStringLiteral("第12章　风起") << body << QStringLiteral("标题") << QStringList();
}

void PublishRulesTest::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, category);
    QFETCH(QStringList, excerpts);
    const QList<CheckFinding> findings =
        checker({QStringLiteral("违禁词")}).check({chapter(text, name)});
    QStringList got;
    // Findings of other categories are skipped, so a row may trigger them without listing them.
    // The order within the category still counts.
    for (const CheckFinding &finding : findings) {
        if (checkCategoryName(finding.category) == category) {
            got.append(finding.excerpt);
            // The offset points at the place: the excerpt's marked part is the text there.
            if (finding.length > 0)
                QVERIFY(finding.excerpt.contains(u'【' + text.mid(finding.offset, finding.length) + u'】'));
        }
    }
    QCOMPARE(got, excerpts);
}

void PublishRulesTest::chapterNumbers_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("findings"); // position: excerpt

    QTest::newRow("in order") << QStringList{QStringLiteral("第1章 一"), QStringLiteral("第2章 二"), QStringLiteral("第三章 三")}
                              << QStringList();
    // A gap is reported at the chapter after it: the third chapter in the list carries number 4,
    // so the finding has position 3.
    QTest::newRow("missing") << QStringList{QStringLiteral("第1章 一"), QStringLiteral("第2章 二"), QStringLiteral("第4章 四")}
                             << QStringList{QStringLiteral("3: 缺少第3章")};
    // Numbering need not start at 1. Only the step from 9 to 13 counts, and the numbers between
    // are given as one range.
    QTest::newRow("missing several") << QStringList{QStringLiteral("第九章 九"), QStringLiteral("第十三章 十三")}
                                     << QStringList{QStringLiteral("2: 缺少第10章至第12章")};
    // Numbers are compared by value, so 第二章 repeats 第2章. The 2 in 第 2 个章节 is the place in the
    // list, not the chapter's number.
    QTest::newRow("repeated") << QStringList{QStringLiteral("第1章 一"), QStringLiteral("第2章 二"), QStringLiteral("第二章 又二")}
                              << QStringList{QStringLiteral("3: 第2章重复：第 2 个章节已是第2章")};
    QTest::newRow("names without numbers are left out")
        << QStringList{QStringLiteral("第1章 一"), QStringLiteral("番外"), QStringLiteral("第2章 二")} << QStringList();
}

void PublishRulesTest::chapterNumbers()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, findings);
    QList<NovelChapter> novel;
    // The second field starts at 10 while positions start at 1, so the two can never be equal and
    // a mix-up would show in the findings.
    for (const QString &name : names)
        novel.append(NovelChapter{int(novel.size()) + 1, novel.size() + 10, name, filler(2100)});
    QStringList got;
    for (const CheckFinding &finding : checker().check(novel)) {
        if (finding.category == CheckCategory::ChapterNumber)
            got.append(QStringLiteral("%1: %2").arg(finding.position).arg(finding.excerpt));
    }
    QCOMPARE(got, findings);
    QCOMPARE(parseChineseNumber(u"一百零三"), 103);
    QCOMPARE(parseChineseNumber(u"十二"), 12);
    QCOMPARE(parseChineseNumber(u"两千零五"), 2005);
    // 万 multiplies what stands before it: 1 × 10,000 plus 2 × 1,000.
    QCOMPARE(parseChineseNumber(u"一万二千"), 12000);
    // Without units the numerals are read digit by digit.
    QCOMPARE(parseChineseNumber(u"一〇二"), 102);
    QCOMPARE(parseChineseNumber(u"十"), 10);
    // One foreign character makes the whole number invalid; the part read before it is not
    // returned.
    QCOMPARE(parseChineseNumber(u"一二三a"), -1);
}

void PublishRulesTest::ignoredFindingsStayHidden()
{
    // A finding set aside stays hidden when the text around other places changes, and only in its chapter.
    const QString text = paragraphs(2100) + QStringLiteral("\n他说:好，违禁词");
    // Both chapters have the same text but different record ids, 7 and 9, so only the id can tell
    // their findings apart.
    QList<NovelChapter> novel{NovelChapter{1, 7, QStringLiteral("第1章 一"), text},
                              NovelChapter{2, 9, QStringLiteral("第2章 二"), text}};
    const PublishChecker check = checker({QStringLiteral("违禁词")});
    const QList<CheckFinding> before = check.check(novel);
    // Two for each chapter in text order: the half-width colon, then the term. The ordinary layout
    // of paragraphs() adds none.
    QCOMPARE(before.size(), 4);
    QHash<qint64, QSet<QString>> ignored;
    // Ignored keys are grouped by record id, not by position, so hiding the term in record 7
    // leaves the same term in record 9 visible.
    ignored[7].insert(before.at(1).key); // the term in chapter 1
    // Six characters and a line break move everything after them by 7. The stored key must still
    // fit, so it cannot depend on the offset.
    novel[0].text.prepend(QStringLiteral("新加的一段。\n"));
    const QList<CheckFinding> after = check.check(novel, 1, INT_MAX, ignored);
    // Left are the colon of chapter 1 and both findings of chapter 2.
    QCOMPARE(after.size(), 3);
    QCOMPARE(after.at(0).category, CheckCategory::Punctuation);
    QCOMPARE(after.at(0).offset, before.at(0).offset + 7);
    QCOMPARE(after.at(1).position, 2);
    // A range leaves the other chapters out.
    QCOMPARE(check.check(novel, 2, 2).size(), 2);
}

void PublishRulesTest::termFiles()
{
    // Mixes what a hand-written list may contain: a byte order mark, both line endings, a
    // whole-line note, a note after a word and an empty line. Spaces around a word are trimmed,
    // and ABC keeps its case because folding is not done here.
    const QByteArray utf8 = QByteArrayLiteral("\xEF\xBB\xBF# 注释\n违禁词\r\n  带空格的词  # 行尾注释\n\n#整行注释\nABC\n");
    QCOMPARE(parseTermFile(utf8),
             (QStringList{QStringLiteral("违禁词"), QStringLiteral("带空格的词"), QStringLiteral("ABC")}));
    // Dropping the three bytes of the mark must not change the result, so UTF-8 is recognised
    // without it.
    QCOMPARE(parseTermFile(utf8.mid(3)), parseTermFile(utf8));
    QCOMPARE(parseTermFile(encodeGb18030(u"违禁词\r\n另一个词 #注\r\n")),
             (QStringList{QStringLiteral("违禁词"), QStringLiteral("另一个词")}));

    test::ProgramDirFixture dir;
    dir.write(QStringLiteral("敏感词/a.txt"), QByteArrayLiteral("\xEF\xBB\xBF一号\n"));
    dir.write(QStringLiteral("敏感词/b.txt"), encodeGb18030(u"二号\r\n"));
    // Only .txt files are read: this one adds neither a term nor to the file count, and it is not
    // reported as a problem.
    dir.write(QStringLiteral("敏感词/c.csv"), QByteArrayLiteral("不读\n"));
    const TermLists lists = readTermFolder();
    QCOMPARE(lists.terms, (QStringList{QStringLiteral("一号"), QStringLiteral("二号")}));
    QCOMPARE(lists.files, 2);
    QVERIFY(lists.problems.isEmpty());
}

void PublishRulesTest::termFolderStartsWithANote()
{
    test::ProgramDirFixture dir;
    QVERIFY(!QFileInfo::exists(termFolder()));
    QVERIFY(readTermFolder().terms.isEmpty()); // a missing folder: no terms, no problem
    QVERIFY(ensureTermFolder());
    const QString note = termFolder() + u'/' + termFolderNoteName();
    QVERIFY(QFileInfo(note).isFile());
    QVERIFY(fromDiskText(dir.read(QStringLiteral("敏感词/") + termFolderNoteName())).contains(QStringLiteral("每行一个词")));
    const TermLists lists = readTermFolder();
    // The note counts as a file that was read, though it contributes no words.
    QCOMPARE(lists.files, 1);
    QVERIFY(lists.terms.isEmpty()); // the note adds no term
    // An author's folder is never touched again.
    QFile::remove(note);
    // True also when the folder was there already and nothing was written.
    QVERIFY(ensureTermFolder());
    QVERIFY(!QFileInfo::exists(note));
}

void PublishRulesTest::settingsRoundTrip()
{
    test::ProgramDirFixture dir;
    CompanionDatabase companion;
    QVERIFY(companion.open(dir.file(QStringLiteral("写作记录.db"))));
    PublishSettingsStore store(companion.handle());
    // A database without saved settings reads as the defaults, not as an error.
    QCOMPARE(store.settings(), PublishSettings());
    // The limits set below differ from the defaults of 300, 2,000 and 10,000, and the layout
    // fields from theirs. A field that was not stored would come back as its default and fail the
    // comparison.
    PublishSettings changed;
    changed.layout.indent = LayoutSettings::Indent::TwoFullWidthSpaces;
    changed.layout.emptyLineBetween = false;
    changed.layout.fullWidthPunctuation = false;
    changed.check.paragraphLimit = 500;
    changed.check.minChars = 3000;
    changed.check.maxChars = 8000;
    changed.check.repeatAllowList = QStringList{QStringLiteral("哈哈"), QStringLiteral("嘿嘿")};
    QVERIFY(store.save(changed));
    // Reads through a new store, so the values must come from the database and not from what the
    // first object may remember.
    QCOMPARE(PublishSettingsStore(companion.handle()).settings(), changed);
    // Without a database: the defaults, and a write that says it failed.
    PublishSettingsStore none(nullptr);
    QCOMPARE(none.settings(), PublishSettings());
    QVERIFY(!none.save(changed));
}

// Starts the tests with a QCoreApplication only, so they need no display. The .moc include below
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PublishRulesTest)
#include "test_publish_rules.moc"
