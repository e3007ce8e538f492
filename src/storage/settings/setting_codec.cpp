/*
 * Turns stored values back into typed settings, and string lists into JSON text. The decoders
 * check the type a value arrives with instead of letting QVariant convert it, and answer nothing
 * on a mismatch, which Setting::fromStored() turns into the default.
 */
#include "storage/settings/setting.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace aurvane {
namespace {
// The store hands integers over as qint64 and texts as QString (see SettingsStore).
std::optional<qint64> storedInteger(const QVariant &stored)
{
    // toLongLong() would also accept the text "12" or a floating-point number, so the type is
    // checked first.
    if (stored.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return stored.toLongLong();
}
} // namespace

std::optional<int> SettingCodec<int>::decode(const QVariant &stored)
{
    const std::optional<qint64> value = storedInteger(stored);
    // 2147483648, one above the largest int, is refused here; the cast below could not hold it.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

std::optional<bool> SettingCodec<bool>::decode(const QVariant &stored)
{
    const std::optional<qint64> value = storedInteger(stored);
    if (!value)
        return std::nullopt;
    // Any integer but 0 reads as true, so a 2 entered by hand does too.
    return *value != 0;
}

std::optional<QString> SettingCodec<QString>::decode(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

QVariant SettingCodec<QStringList>::encode(const QStringList &value)
{
    return QVariant(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)));
}

std::optional<QStringList> SettingCodec<QStringList>::decode(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    // Text that is not JSON gives a null document, which is refused here as well. "[]" passes and
    // yields an empty list, distinct from nothing stored.
    if (!document.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : document.array()) {
        // One item of another kind refuses the whole list: ["a",1] does not read as "a".
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

} // namespace aurvane
