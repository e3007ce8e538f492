#pragma once

#include "storage/character_counter.h"
#include "storage/novel/novel_reader.h"
#include "storage/publish/publish_settings.h"
#include "storage/publish/term_matcher.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <climits>

namespace aurvane {

// What 发布前检查 looks for; the names are those the author sees.
enum class CheckCategory {
    SensitiveWord,   // 敏感词
    Punctuation,     // 标点
    RepeatedWord,    // 重复字
    Quote,           // 引号
    LongParagraph,   // 段落过长
    Length,          // 字数
    Title,           // 标题
    ChapterNumber,   // 章节序号
};
QString checkCategoryName(CheckCategory category);

// One thing to look at before publishing.
struct CheckFinding {
    int position = 0;   // the chapter's row in the chapter list, 1 first
    qint64 recno = 0;
    QString chapterName;
    int offset = 0;     // where in the chapter's text (widget form, UTF-16 units); 0 for the chapter itself
    int length = 0;     // 0 when the finding is about the whole chapter or its name
    CheckCategory category = CheckCategory::SensitiveWord;
    QString excerpt;    // the place in context, the found part in 【】, or what is wrong
    QString key;        // stays the same while the place does: what "忽略" remembers
};

// The chapter numbers of `第N章 …` names: Arabic or Chinese numerals. -1 when the name has none.
int chapterNumberOf(QStringView name);
// A number written in Chinese numerals (一百零三, 两千, 一〇二); -1 when it is none.
int parseChineseNumber(QStringView numerals);

// The checks over the novel, as the window and the command line run them.
class PublishChecker
{
public:
    // `counter` counts a chapter or a paragraph as the chapter count does (the writing window's liveCount).
    PublishChecker(CheckSettings settings, TermMatcher terms, CharacterCounter counter);

    // Findings for the chapters at positions first..last of `novel` (all live chapters in list order:
    // 章节序号 looks at the run of all names), minus those set aside in `ignored` (by recno), in
    // chapter order and then by offset.
    QList<CheckFinding> check(const QList<NovelChapter> &novel, int first = 1, int last = INT_MAX,
                              const QHash<qint64, QSet<QString>> &ignored = {}) const;

    const TermMatcher &terms() const { return m_terms; }

private:
    void checkText(const NovelChapter &chapter, QList<CheckFinding> &out) const;

    CheckSettings m_settings;
    TermMatcher m_terms;
    CharacterCounter m_count;
    // Allowed doubled words by the doubled part they hold: the word and where that part sits in it.
    QHash<QString, QList<std::pair<QString, int>>> m_allowed;
};

} // namespace aurvane
