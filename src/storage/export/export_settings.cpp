/*
 * Keeps the last export choices as settings: the enum values as text names, the rest as they are.
 * Saving gets the names from fileSuffix() and nameOf(), loading turns them back with the matching
 * parsers, so both directions must agree on them. The database handle is borrowed: a store is made
 * on it for each load or save, and it is not closed here.
 */
#include "storage/export/export_settings.h"

#include "storage/settings/settings_store.h"

namespace aurvane {
namespace {
// The three checks ask the same parsers as load(), so a name passes exactly when load() can turn
// it into a value.
bool isFormatName(const QString &name)
{
    return exportFormatNamed(name).has_value();
}

bool isEncodingName(const QString &name)
{
    return txtEncodingNamed(name).has_value();
}

bool isLineEndsName(const QString &name)
{
    return lineEndsNamed(name).has_value();
}

// Each setting's default is the one ExportChoices starts with.
const Setting<QString> kTitle{"export/title", ExportChoices{}.title};
const Setting<QString> kAuthor{"export/author", ExportChoices{}.author};
const Setting<QString> kFormat{"export/format", fileSuffix(ExportChoices{}.format), isFormatName};
const Setting<QString> kEncoding{"export/encoding", nameOf(ExportChoices{}.encoding), isEncodingName};
const Setting<QString> kLineEnds{"export/line_ends", nameOf(ExportChoices{}.lineEnds), isLineEndsName};
const Setting<bool> kLayOut{"export/layout", ExportChoices{}.layOut};
} // namespace

ExportSettings::ExportSettings(sqlite3 *companion)
    : m_db(companion)
{
}

ExportChoices ExportSettings::load() const
{
    const SettingsStore store(m_db);
    ExportChoices choices;
    choices.title = store.value(kTitle);
    choices.author = store.value(kAuthor);
    // At this point choices still holds its starting values, so a name the parser does not know
    // leaves Epub in place.
    choices.format = exportFormatNamed(store.value(kFormat)).value_or(choices.format);
    choices.encoding = txtEncodingNamed(store.value(kEncoding)).value_or(choices.encoding);
    choices.lineEnds = lineEndsNamed(store.value(kLineEnds)).value_or(choices.lineEnds);
    choices.layOut = store.value(kLayOut);
    return choices;
}

Result<> ExportSettings::save(const ExportChoices &choices)
{
    SettingChanges changes;
    changes.set(kTitle, choices.title)
        .set(kAuthor, choices.author)
        .set(kFormat, fileSuffix(choices.format))
        .set(kEncoding, nameOf(choices.encoding))
        .set(kLineEnds, nameOf(choices.lineEnds))
        .set(kLayOut, choices.layOut);
    // All the changes go to the store in one apply(), so there is one result to report.
    SettingsStore store(m_db);
    if (const Result<> saved = store.apply(changes); !saved)
        return Result<>::failure(QStringLiteral("导出") + saved.message());
    return {};
}

} // namespace aurvane
