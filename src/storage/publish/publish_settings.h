#pragma once

#include "platform/result.h"
#include "storage/publish/layout_rules.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace aurvane {

// The limits of 发布前检查.
struct CheckSettings {
    int paragraphLimit = 300; // 段落过长: characters in one paragraph, as the chapter count counts
    int minChars = 2000;      // 字数: a chapter below this
    int maxChars = 10000;     // 字数: or above this
    QStringList repeatAllowList = defaultRepeatAllowList(); // 重复字: doubled words that are meant

    static QStringList defaultRepeatAllowList();
    bool operator==(const CheckSettings &) const = default;
};

struct PublishSettings {
    LayoutSettings layout;
    CheckSettings check;
    bool operator==(const PublishSettings &) const = default;
};

// The companion database's tables for the publishing tools as the step that made them left them: their
// settings as name and value (since moved into the settings table), and the findings the author set
// aside with "忽略", per chapter identity. The statements create only what is
// missing: they are a migration step and run again safely. A shipped step: never change it.
inline constexpr char kPublishSchema[] =
    "CREATE TABLE IF NOT EXISTS publish_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS publish_ignored(chapter INTEGER NOT NULL REFERENCES chapters(id),"
    " finding TEXT NOT NULL, PRIMARY KEY(chapter, finding));";

// Reads and writes the publishing tools' settings (in the settings table, "publish/…") and the findings
// set aside, on an open companion database (not owned). Without one, or on a file whose schema predates
// them, it reads the defaults and nothing, and every write fails.
class PublishSettingsStore
{
public:
    explicit PublishSettingsStore(sqlite3 *db);

    PublishSettings settings() const;
    Result<> save(const PublishSettings &settings);

    // The findings set aside, by the record number of the live chapter they belong to.
    QHash<qint64, QSet<QString>> ignored() const;
    // Sets a finding aside for the chapter with this identity (ChapterIdentities::idFor).
    Result<> ignore(qint64 chapterId, const QString &findingKey);

private:
    PublishSettings legacySettings() const;
    Result<> failure(const QString &what) const;
    sqlite3 *m_db;
};

// The companion database opened read-only, for the command line: settings and findings set aside
// without writing anything. A missing or unreadable file leaves the handle null (the defaults apply).
class ReadOnlyCompanion
{
public:
    explicit ReadOnlyCompanion(const QString &path);
    ~ReadOnlyCompanion();
    ReadOnlyCompanion(const ReadOnlyCompanion &) = delete;
    ReadOnlyCompanion &operator=(const ReadOnlyCompanion &) = delete;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace aurvane
