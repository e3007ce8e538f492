#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace aurvane {

// How each type of setting is kept in the companion database's `settings` table: int and bool as
// INTEGER (bool 1 or 0), QString as TEXT, QStringList as a JSON array in TEXT, so that any SQLite tool
// can read and edit them. decode() gives nothing for a stored value of another kind.
template <typename T>
struct SettingCodec;

template <>
struct SettingCodec<int> {
    static QVariant encode(int value) { return QVariant(qint64(value)); }
    static std::optional<int> decode(const QVariant &stored);
};

template <>
struct SettingCodec<bool> {
    static QVariant encode(bool value) { return QVariant(qint64(value ? 1 : 0)); }
    static std::optional<bool> decode(const QVariant &stored);
};

template <>
struct SettingCodec<QString> {
    static QVariant encode(const QString &value) { return QVariant(value); }
    static std::optional<QString> decode(const QVariant &stored);
};

template <>
struct SettingCodec<QStringList> {
    static QVariant encode(const QStringList &value);
    static std::optional<QStringList> decode(const QVariant &stored);
};

// One setting, declared once beside the code that uses it, with its key and its default:
//
//     inline const Setting<int> kDailyGoal{"days/goal", 4000, [](const int &goal) { return goal > 0; }};
//     int goal = companion->settings().value(kDailyGoal);
//
// A stored value of the wrong kind, or one `valid` refuses (edited by hand), reads as the default;
// writing a refused value fails. Keys are "feature/name", ASCII.
template <typename T>
class Setting
{
public:
    using Valid = bool (*)(const T &);

    Setting(const char *key, T defaultValue, Valid valid = nullptr)
        : m_key(QString::fromLatin1(key))
        , m_default(std::move(defaultValue))
        , m_valid(valid)
    {
    }

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_default; }
    bool accepts(const T &value) const { return !m_valid || m_valid(value); }

    // The value a stored one stands for (nothing stored: the default).
    T fromStored(const std::optional<QVariant> &stored) const
    {
        if (!stored)
            return m_default;
        const std::optional<T> value = SettingCodec<T>::decode(*stored);
        return value && accepts(*value) ? *value : m_default;
    }

private:
    QString m_key;
    T m_default;
    Valid m_valid;
};

} // namespace aurvane
