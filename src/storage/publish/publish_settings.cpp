#include "storage/publish/publish_settings.h"

#include "storage/sqlite_statement.h"

#include <QFileInfo>

namespace aurvane {
namespace {

const char *indentName(LayoutSettings::Indent indent)
{
    switch (indent) {
    case LayoutSettings::Indent::TwoFullWidthSpaces: return "full_width";
    case LayoutSettings::Indent::None: return "none";
    case LayoutSettings::Indent::FourSpaces: break;
    }
    return "four_spaces";
}

bool flag(const QString &value)
{
    return value != QLatin1String("0");
}

int number(const QString &value, int fallback, int least, int most)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= least && n <= most ? n : fallback;
}

} // namespace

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

PublishSettings PublishSettingsStore::settings() const
{
    PublishSettings settings;
    SqliteStatement read(m_db, "SELECT name, value FROM publish_settings");
    while (read.isValid() && read.next()) {
        const QString name = read.text(0);
        const QString value = read.text(1);
        LayoutSettings &layout = settings.layout;
        CheckSettings &check = settings.check;
        if (name == QLatin1String("layout.tidy_paragraphs"))
            layout.tidyParagraphs = flag(value);
        else if (name == QLatin1String("layout.full_width_punctuation"))
            layout.fullWidthPunctuation = flag(value);
        else if (name == QLatin1String("layout.ellipses_and_dashes"))
            layout.ellipsesAndDashes = flag(value);
        else if (name == QLatin1String("layout.indent"))
            layout.indent = value == QLatin1String("full_width") ? LayoutSettings::Indent::TwoFullWidthSpaces
                            : value == QLatin1String("none")     ? LayoutSettings::Indent::None
                                                                 : LayoutSettings::Indent::FourSpaces;
        else if (name == QLatin1String("layout.empty_line_between"))
            layout.emptyLineBetween = flag(value);
        else if (name == QLatin1String("check.paragraph_limit"))
            check.paragraphLimit = number(value, check.paragraphLimit, 1, 1000000);
        else if (name == QLatin1String("check.min_chars"))
            check.minChars = number(value, check.minChars, 0, 100000000);
        else if (name == QLatin1String("check.max_chars"))
            check.maxChars = number(value, check.maxChars, 1, 100000000);
        else if (name == QLatin1String("check.repeat_allow_list"))
            check.repeatAllowList = value.split(u'\n', Qt::SkipEmptyParts);
    }
    return settings;
}

Result<> PublishSettingsStore::failure(const QString &what) const
{
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("写作记录没有打开");
    return Result<>::failure(QStringLiteral("%1失败：%2").arg(what, reason));
}

Result<> PublishSettingsStore::save(const PublishSettings &settings)
{
    const LayoutSettings &layout = settings.layout;
    const CheckSettings &check = settings.check;
    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const QList<std::pair<const char *, QString>> rows = {
        {"layout.tidy_paragraphs", bit(layout.tidyParagraphs)},
        {"layout.full_width_punctuation", bit(layout.fullWidthPunctuation)},
        {"layout.ellipses_and_dashes", bit(layout.ellipsesAndDashes)},
        {"layout.indent", QString::fromLatin1(indentName(layout.indent))},
        {"layout.empty_line_between", bit(layout.emptyLineBetween)},
        {"check.paragraph_limit", QString::number(check.paragraphLimit)},
        {"check.min_chars", QString::number(check.minChars)},
        {"check.max_chars", QString::number(check.maxChars)},
        {"check.repeat_allow_list", check.repeatAllowList.join(u'\n')},
    };
    const QString what = QStringLiteral("保存排版与检查设置");
    if (!m_db || sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failure(what);
    SqliteStatement write(m_db, "INSERT OR REPLACE INTO publish_settings(name, value) VALUES (?1, ?2)");
    bool ok = write.isValid();
    for (const auto &[name, value] : rows) {
        if (!ok)
            break;
        write.bind(1, QString::fromLatin1(name));
        write.bind(2, value);
        ok = write.run();
        write.reset();
    }
    if (ok && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    const Result<> failed = failure(what);
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

QHash<qint64, QSet<QString>> PublishSettingsStore::ignored() const
{
    QHash<qint64, QSet<QString>> ignored;
    SqliteStatement read(m_db, "SELECT c.recno, i.finding FROM publish_ignored i JOIN chapters c ON c.id = i.chapter"
                               " WHERE c.retired IS NULL AND c.recno IS NOT NULL");
    while (read.isValid() && read.next())
        ignored[read.integer(0)].insert(read.text(1));
    return ignored;
}

Result<> PublishSettingsStore::ignore(qint64 chapterId, const QString &findingKey)
{
    SqliteStatement write(m_db, "INSERT OR IGNORE INTO publish_ignored(chapter, finding) VALUES (?1, ?2)");
    write.bind(1, chapterId);
    write.bind(2, findingKey);
    if (chapterId <= 0 || !write.run())
        return failure(QStringLiteral("记下忽略的检查结果"));
    return {};
}

ReadOnlyCompanion::ReadOnlyCompanion(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 2000);
}

ReadOnlyCompanion::~ReadOnlyCompanion()
{
    sqlite3_close(m_db);
}

} // namespace aurvane
