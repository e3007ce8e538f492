/*
 * Moves the publishing settings between their structs and the database, and keeps the findings
 * that were set aside. Reading takes one of two paths: while the old publish_settings table exists
 * its rows are parsed here, otherwise each value is fetched from SettingsStore through the
 * constants below. Those constants pair a key with a default and, for the numbers and the indent,
 * a check; the old rows are held to the same number ranges. Saving goes through SettingsStore,
 * while set-aside findings are read and written with SQL of their own.
 */
#include "storage/publish/publish_settings.h"

#include "storage/settings/settings_store.h"
#include "storage/sqlite_statement.h"

#include <QFileInfo>

namespace aurvane {
namespace {

// FourSpaces leaves the switch for the last return, so a value outside the enum is also stored as
// "four_spaces". indentNamed turns the names back; the two must agree or a saved indent reads back
// as another.
const char *indentName(LayoutSettings::Indent indent)
{
    switch (indent) {
    case LayoutSettings::Indent::TwoFullWidthSpaces: return "full_width";
    case LayoutSettings::Indent::None: return "none";
    case LayoutSettings::Indent::FourSpaces: break;
    }
    return "four_spaces";
}

// Only the exact text "0" is off: "1", an empty value and "false" all read as on.
bool flag(const QString &value)
{
    return value != QLatin1String("0");
}

// Text that is no integer, overflows int or fails the setting's range gives the fallback. With
// kParagraphLimit, "500" gives 500, while "0" and "abc" leave the limit as it was.
int number(const QString &value, int fallback, const Setting<int> &setting)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && setting.accepts(n) ? n : fallback;
}

// An unknown name ends as FourSpaces, the same choice indentName falls back to.
LayoutSettings::Indent indentNamed(const QString &name)
{
    return name == QLatin1String("full_width") ? LayoutSettings::Indent::TwoFullWidthSpaces
           : name == QLatin1String("none")     ? LayoutSettings::Indent::None
                                               : LayoutSettings::Indent::FourSpaces;
}

// Serves as the check of kIndent. A new indent needs its name here as well as in indentName and
// indentNamed.
bool isIndentName(const QString &name)
{
    return name == QLatin1String("four_spaces") || name == QLatin1String("full_width") || name == QLatin1String("none");
}

// Each setting's default is the one the settings structs start with.
const Setting<bool> kTidyParagraphs{"publish/tidy_paragraphs", LayoutSettings{}.tidyParagraphs};
const Setting<bool> kFullWidthPunctuation{"publish/full_width_punctuation", LayoutSettings{}.fullWidthPunctuation};
const Setting<bool> kEllipsesAndDashes{"publish/ellipses_and_dashes", LayoutSettings{}.ellipsesAndDashes};
// Stored as a name and not as the enum's number, so reordering the enum does not change what saved
// files mean.
const Setting<QString> kIndent{"publish/indent", QString::fromLatin1(indentName(LayoutSettings{}.indent)), isIndentName};
const Setting<bool> kEmptyLineBetween{"publish/empty_line_between", LayoutSettings{}.emptyLineBetween};
// The range also guards rows of the old table, because legacySettings passes this constant to
// number().
const Setting<int> kParagraphLimit{"publish/paragraph_limit", CheckSettings{}.paragraphLimit,
                                   [](const int &n) { return n >= 1 && n <= 1'000'000; }};
// Zero is accepted here, unlike for the other two limits: no chapter has fewer than 0 characters,
// so it turns the lower bound off.
const Setting<int> kMinChars{"publish/min_chars", CheckSettings{}.minChars,
                             [](const int &n) { return n >= 0 && n <= 100'000'000; }};
const Setting<int> kMaxChars{"publish/max_chars", CheckSettings{}.maxChars,
                             [](const int &n) { return n >= 1 && n <= 100'000'000; }};
const Setting<QStringList> kRepeatAllowList{"publish/repeat_allow_list", CheckSettings{}.repeatAllowList};

} // namespace

// The pieces of the literal are joined before the split, so each piece except the last must end in
// a space. Without it, 娃娃 and 太太 at the first break would become the single entry 娃娃太太.
QStringList CheckSettings::defaultRepeatAllowList()
{
    // Doubled characters and words that Chinese writes on purpose.
    return QStringLiteral(
               "妈妈 爸爸 爷爷 奶奶 姥姥 姥爷 外婆 哥哥 姐姐 弟弟 妹妹 叔叔 伯伯 舅舅 婶婶 姑姑 阿姨 宝宝 娃娃 "
               "太太 公公 婆婆 星星 猩猩 蝈蝈 蛐蛐 饽饽 乖乖 渐渐 常常 刚刚 慢慢 往往 偏偏 仅仅 纷纷 默默 悄悄 "
               "轻轻 静静 微微 稍稍 天天 人人 个个 年年 时时 处处 久久 明明 白白 好好 深深 淡淡 冷冷 重重 "
               "匆匆 连连 频频 统统 通通 恰恰 万万 区区 种种 事事 家家 户户 层层 步步 声声 句句 字字 点点 "
               "滴滴 丝丝 片片 朵朵 茫茫 滚滚 熊熊 隆隆 哗哗 嗡嗡 咚咚 啪啪 汪汪 喵喵 哈哈 呵呵 嘻嘻 嘿嘿 "
               "看看 想想 试试 走走 说说 听听 等等 谢谢 闻闻 尝尝 摸摸 笑笑 聊聊 歇歇 "
               "的的确确 研究研究 讨论讨论 休息休息 考虑考虑 商量商量 打扫打扫 收拾收拾 活动活动 学习学习")
        .split(u' ', Qt::SkipEmptyParts);
}

PublishSettingsStore::PublishSettingsStore(sqlite3 *db)
    : m_db(db)
{
}

// The old table is looked for on each call and wins over the settings table while it exists.
PublishSettings PublishSettingsStore::settings() const
{
    // A file the program has not brought up to date yet (the read-only command line opens it as it is).
    if (hasTable(m_db, "publish_settings"))
        return legacySettings();
    const SettingsStore store(m_db);
    PublishSettings settings;
    LayoutSettings &layout = settings.layout;
    layout.tidyParagraphs = store.value(kTidyParagraphs);
    layout.fullWidthPunctuation = store.value(kFullWidthPunctuation);
    layout.ellipsesAndDashes = store.value(kEllipsesAndDashes);
    // The indent comes back as text and has to be mapped to the enum; the other values already
    // have their field's type.
    layout.indent = indentNamed(store.value(kIndent));
    layout.emptyLineBetween = store.value(kEmptyLineBetween);
    CheckSettings &check = settings.check;
    check.paragraphLimit = store.value(kParagraphLimit);
    check.minChars = store.value(kMinChars);
    check.maxChars = store.value(kMaxChars);
    check.repeatAllowList = store.value(kRepeatAllowList);
    return settings;
}

// Starts from the defaults and overwrites one field per row, so an absent row keeps its default
// and an unknown name is passed over.
PublishSettings PublishSettingsStore::legacySettings() const
{
    PublishSettings settings;
    SqliteStatement read(m_db, "SELECT name, value FROM publish_settings");
    // If the statement could not be prepared the loop is skipped and the plain defaults are
    // returned.
    while (read.isValid() && read.next()) {
        const QString name = read.text(0);
        const QString value = read.text(1);
        LayoutSettings &layout = settings.layout;
        CheckSettings &check = settings.check;
        // These are the old table's own names, with a "layout." or "check." prefix, not the
        // "publish/" keys above. The allow list is one text with a word per line; an empty value
        // gives an empty list, not the default one.
        if (name == QLatin1String("layout.tidy_paragraphs"))
            layout.tidyParagraphs = flag(value);
        else if (name == QLatin1String("layout.full_width_punctuation"))
            layout.fullWidthPunctuation = flag(value);
        else if (name == QLatin1String("layout.ellipses_and_dashes"))
            layout.ellipsesAndDashes = flag(value);
        else if (name == QLatin1String("layout.indent"))
            layout.indent = indentNamed(value);
        else if (name == QLatin1String("layout.empty_line_between"))
            layout.emptyLineBetween = flag(value);
        else if (name == QLatin1String("check.paragraph_limit"))
            check.paragraphLimit = number(value, check.paragraphLimit, kParagraphLimit);
        else if (name == QLatin1String("check.min_chars"))
            check.minChars = number(value, check.minChars, kMinChars);
        else if (name == QLatin1String("check.max_chars"))
            check.maxChars = number(value, check.maxChars, kMaxChars);
        else if (name == QLatin1String("check.repeat_allow_list"))
            check.repeatAllowList = value.split(u'\n', Qt::SkipEmptyParts);
    }
    return settings;
}

// SQLite's message belongs to the latest call on the connection, so call this right after the step
// that failed, before any other use of the handle.
Result<> PublishSettingsStore::failure(const QString &what) const
{
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("写作记录没有打开");
    // Both texts go into one arg() call, so a "%1" inside SQLite's message is not taken for a
    // placeholder.
    return Result<>::failure(QStringLiteral("%1失败：%2").arg(what, reason));
}

// Collects every field into one SettingChanges and hands it over in a single apply. A field added
// to either struct must be added here, in settings() and as a constant above, or it is lost on
// saving.
Result<> PublishSettingsStore::save(const PublishSettings &settings)
{
    const LayoutSettings &layout = settings.layout;
    const CheckSettings &check = settings.check;
    SettingChanges changes;
    changes.set(kTidyParagraphs, layout.tidyParagraphs)
        .set(kFullWidthPunctuation, layout.fullWidthPunctuation)
        .set(kEllipsesAndDashes, layout.ellipsesAndDashes)
        .set(kIndent, QString::fromLatin1(indentName(layout.indent)))
        .set(kEmptyLineBetween, layout.emptyLineBetween)
        .set(kParagraphLimit, check.paragraphLimit)
        .set(kMinChars, check.minChars)
        .set(kMaxChars, check.maxChars)
        .set(kRepeatAllowList, check.repeatAllowList);
    SettingsStore store(m_db);
    // The store's message is passed on with the name of this settings group in front.
    if (const Result<> saved = store.apply(changes); !saved)
        return Result<>::failure(QStringLiteral("排版与检查") + saved.message());
    return {};
}

// The table holds chapter identities but the result is keyed by record number: a finding stored
// for identity 7, whose chapter is now record 3, appears under 3.
QHash<qint64, QSet<QString>> PublishSettingsStore::ignored() const
{
    QHash<qint64, QSet<QString>> ignored;
    // Findings of retired chapters, or of those without a record number, are left out of the
    // result but stay in the table.
    SqliteStatement read(m_db, "SELECT c.recno, i.finding FROM publish_ignored i JOIN chapters c ON c.id = i.chapter"
                               " WHERE c.retired IS NULL AND c.recno IS NOT NULL");
    while (read.isValid() && read.next())
        ignored[read.integer(0)].insert(read.text(1));
    return ignored;
}

// Takes the chapter's identity, not the record number that ignored() returns as key. The pair is
// the table's primary key, so setting the same finding aside twice leaves one row and still
// succeeds.
Result<> PublishSettingsStore::ignore(qint64 chapterId, const QString &findingKey)
{
    SqliteStatement write(m_db, "INSERT OR IGNORE INTO publish_ignored(chapter, finding) VALUES (?1, ?2)");
    write.bind(1, chapterId);
    write.bind(2, findingKey);
    // The id is tested first, so an id of zero or less never reaches the database.
    if (chapterId <= 0 || !write.run())
        return failure(QStringLiteral("记下忽略的检查结果"));
    return {};
}

ReadOnlyCompanion::ReadOnlyCompanion(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    // SQLite usually hands out a handle even when opening fails, so it must be closed; setting it
    // to null is what tells callers of handle() that there is no database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // A read that meets a lock retries for up to two seconds before it reports busy.
    sqlite3_busy_timeout(m_db, 2000);
}

ReadOnlyCompanion::~ReadOnlyCompanion()
{
    // Closing a null handle does nothing. Statements on the handle must be finished before this,
    // since sqlite3_close refuses to close a connection that still has some.
    sqlite3_close(m_db);
}

} // namespace aurvane
