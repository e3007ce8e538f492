#include "storage/companion_migrations.h"

#include "storage/day_figures_tables.h"
#include "storage/publish/publish_settings.h"

namespace aurvane {
namespace {
// Append new steps at the end of this list: the position of a step is its schema version.
constexpr CompanionMigration kMigrations[] = {
    {"chapters, their texts and versions, the recycle bin, daily marks",
     // A chapter's identity outlives its record number: data.edb hands out a removed last record's
     // number again. `recno` is the record a live chapter sits on; a retired chapter has none.
     "CREATE TABLE chapters ("
     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
     " recno INTEGER,"
     " name TEXT NOT NULL DEFAULT '',"
     " text_hash BLOB,"
     " created INTEGER NOT NULL,"
     " retired INTEGER);"
     "CREATE UNIQUE INDEX chapters_by_recno ON chapters(recno) WHERE retired IS NULL;"
     // Every distinct text once, compressed; versions and the recycle bin point at it.
     "CREATE TABLE texts ("
     " id INTEGER PRIMARY KEY,"
     " hash BLOB NOT NULL UNIQUE,"
     " length INTEGER NOT NULL,"
     " data BLOB NOT NULL);"
     "CREATE TABLE versions ("
     " id INTEGER PRIMARY KEY,"
     " chapter INTEGER NOT NULL REFERENCES chapters(id),"
     " taken INTEGER NOT NULL,"
     " reason INTEGER NOT NULL,"
     " name TEXT NOT NULL,"
     " text INTEGER NOT NULL REFERENCES texts(id),"
     " chars INTEGER NOT NULL,"
     " added INTEGER NOT NULL,"
     " removed INTEGER NOT NULL);"
     "CREATE INDEX versions_by_chapter ON versions(chapter, taken);"
     "CREATE TABLE recycle_bin ("
     " id INTEGER PRIMARY KEY,"
     " chapter INTEGER NOT NULL REFERENCES chapters(id),"
     " deleted_at INTEGER NOT NULL,"
     " name TEXT NOT NULL,"
     " text INTEGER NOT NULL REFERENCES texts(id),"
     " chars INTEGER NOT NULL,"
     " position INTEGER NOT NULL);"
     "CREATE TABLE time_machine_marks ("
     " name TEXT PRIMARY KEY,"
     " day TEXT NOT NULL);"},
    {"daily figures: one row per writing day, and their settings", kDayFiguresSchema},
    {"settings: one row per setting; the daily figures' settings move in",
     // The value column has no type: each setting keeps the SQLite type of its kind (SettingCodec).
     "CREATE TABLE settings(key TEXT PRIMARY KEY, value);"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'days/' || name, value FROM day_settings"
     " WHERE name IN ('goal', 'day_start_hour', 'count_punctuation');"
     "DROP TABLE day_settings;"},
    {"texts stored as a delta against an earlier text of their chapter",
     // `base` NULL: a whole text (every row before this step). `depth`: the deltas between the row and
     // a whole text, so a new row knows when its chain is long enough.
     "ALTER TABLE texts ADD COLUMN base INTEGER REFERENCES texts(id);"
     "ALTER TABLE texts ADD COLUMN depth INTEGER NOT NULL DEFAULT 0;"
     "CREATE INDEX texts_by_base ON texts(base) WHERE base IS NOT NULL;"},
    {"publishing: layout and check settings, findings set aside", kPublishSchema},
    {"the novel's shape: chapter states, volumes, a move in progress, the cards of the 设定 book",
     // A chapter without a row is a draft. A volume runs from its first chapter to the next volume's.
     "CREATE TABLE chapter_states ("
     " chapter INTEGER PRIMARY KEY REFERENCES chapters(id),"
     " state INTEGER NOT NULL);"
     "CREATE TABLE volumes ("
     " id INTEGER PRIMARY KEY,"
     " first_chapter INTEGER NOT NULL UNIQUE REFERENCES chapters(id),"
     " name TEXT NOT NULL);"
     // Where each chapter of a move lands, written before data.edb changes and dropped once the
     // chapters follow: a start that finds rows here settles the move one way or the other.
     // Each record's name and stored text before and after, to tell which of the two data.edb holds.
     "CREATE TABLE chapter_moves ("
     " recno INTEGER PRIMARY KEY,"
     " chapter INTEGER NOT NULL REFERENCES chapters(id),"
     " name TEXT NOT NULL,"
     " stored_hash BLOB NOT NULL,"
     " was_name TEXT NOT NULL,"
     " was_hash BLOB NOT NULL);"
     // Aliases one per line.
     "CREATE TABLE cards ("
     " id INTEGER PRIMARY KEY,"
     " category TEXT NOT NULL,"
     " name TEXT NOT NULL,"
     " aliases TEXT NOT NULL DEFAULT '',"
     " description TEXT NOT NULL DEFAULT '',"
     " notes TEXT NOT NULL DEFAULT '',"
     " created INTEGER NOT NULL);"},
    {"chapters: a random identity that is the same on every computer the novel syncs to",
     // A column added later may not default to an expression, so a trigger gives every new chapter its
     // uid; the code that creates chapters needs to know nothing of it.
     "ALTER TABLE chapters ADD COLUMN uid TEXT;"
     "UPDATE chapters SET uid = lower(hex(randomblob(16)));"
     "CREATE UNIQUE INDEX chapters_by_uid ON chapters(uid);"
     "CREATE TRIGGER chapters_get_uid AFTER INSERT ON chapters WHEN NEW.uid IS NULL"
     " BEGIN UPDATE chapters SET uid = lower(hex(randomblob(16))) WHERE id = NEW.id; END;"},
    {"cards: when each was last changed, so two computers' cards merge to the newer one",
     "ALTER TABLE cards ADD COLUMN changed INTEGER;"
     "UPDATE cards SET changed = created;"},
    {"settings: the publishing tools' and the export window's settings move in",
     // Each in the kind its setting reads (SettingCodec): flags and numbers as INTEGER, the doubled
     // words allowed as a JSON array. Values the old readers would not have taken stay behind, so the
     // default applies as it did. The export table was made by the first export only.
     "CREATE TABLE IF NOT EXISTS publish_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'publish/' || substr(name, instr(name, '.') + 1), CASE value WHEN '0' THEN 0 ELSE 1 END"
     " FROM publish_settings WHERE name IN ('layout.tidy_paragraphs', 'layout.full_width_punctuation',"
     " 'layout.ellipses_and_dashes', 'layout.empty_line_between');"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'publish/' || substr(name, instr(name, '.') + 1), CAST(value AS INTEGER) FROM publish_settings"
     " WHERE name IN ('check.paragraph_limit', 'check.min_chars', 'check.max_chars')"
     " AND value <> '' AND value NOT GLOB '*[^0-9]*' AND length(value) <= 9;"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'publish/indent', value FROM publish_settings"
     " WHERE name = 'layout.indent' AND value IN ('full_width', 'none');"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'publish/repeat_allow_list', (WITH RECURSIVE words(word, rest) AS ("
     "   SELECT NULL, value || char(10)"
     "   UNION ALL SELECT substr(rest, 1, instr(rest, char(10)) - 1), substr(rest, instr(rest, char(10)) + 1)"
     "   FROM words WHERE rest <> '')"
     "  SELECT json_group_array(word) FROM words WHERE word <> '')"
     " FROM publish_settings WHERE name = 'check.repeat_allow_list';"
     "DROP TABLE publish_settings;"
     "CREATE TABLE IF NOT EXISTS export_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'export/' || name, value FROM export_settings"
     " WHERE name IN ('title', 'author', 'format', 'encoding', 'line_ends');"
     "INSERT OR IGNORE INTO settings(key, value)"
     " SELECT 'export/layout', CASE value WHEN '1' THEN 1 ELSE 0 END FROM export_settings WHERE name = 'layout';"
     "DROP TABLE export_settings;"},
};
} // namespace

std::span<const CompanionMigration> companionMigrations()
{
    return kMigrations;
}

} // namespace aurvane
