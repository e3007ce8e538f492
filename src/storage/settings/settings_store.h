#pragma once

#include "platform/result.h"
#include "storage/settings/setting.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;

namespace aurvane {

class CompanionDatabase;

// Values to write together: all of them or none.
class SettingChanges
{
public:
    template <typename T>
    SettingChanges &set(const Setting<T> &setting, const T &value)
    {
        if (setting.accepts(value))
            m_values.append({setting.key(), SettingCodec<T>::encode(value)});
        else
            m_refused.append(setting.key());
        return *this;
    }

    const QList<QPair<QString, QVariant>> &values() const { return m_values; }
    const QStringList &refused() const { return m_refused; }

private:
    QList<QPair<QString, QVariant>> m_values;
    QStringList m_refused;
};

// The settings kept in the companion database's `settings(key TEXT PRIMARY KEY, value)` table. Reads
// come from a copy of the table read once (again after a fresh file took the place of the old one);
// a table that cannot be read gives every setting its default, and readFailure() says why. Writes go
// to the file first and change the copy only once they are committed.
class SettingsStore
{
public:
    // Follows the file the companion database has open, including a fresh one in place of a damaged one.
    explicit SettingsStore(CompanionDatabase *db);
    // On a bare connection (it is not owned); without one every setting reads as its default.
    explicit SettingsStore(sqlite3 *db);

    template <typename T>
    T value(const Setting<T> &setting) const
    {
        return setting.fromStored(stored(setting.key()));
    }

    template <typename T>
    Result<> set(const Setting<T> &setting, const T &value)
    {
        return apply(SettingChanges().set(setting, value));
    }

    // Writes every change in one transaction; a refused value writes nothing.
    Result<> apply(const SettingChanges &changes);

    // Why the stored settings could not be read (they then read as their defaults); empty when they were.
    QString readFailure() const;
    // SQLite's code for the last failed write (for the companion database's recovery); 0 when none failed.
    int failedCode() const { return m_failedCode; }
    // Forgets the copy: the next read goes to the file (after another program changed it).
    void reload() { m_loaded = false; }

private:
    sqlite3 *handle() const;
    void load() const;
    std::optional<QVariant> stored(const QString &key) const;
    Result<> failure(const QString &reason);

    CompanionDatabase *m_keeper = nullptr;
    sqlite3 *m_db = nullptr;
    mutable QHash<QString, QVariant> m_values;
    mutable QString m_readFailure;
    mutable bool m_loaded = false;
    mutable sqlite3 *m_loadedFrom = nullptr;
    mutable int m_loadedGeneration = 0;
    int m_failedCode = 0;
};

} // namespace aurvane
