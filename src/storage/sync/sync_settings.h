#pragma once

#include "platform/result.h"
#include "storage/settings/setting.h"

#include <QUrl>

#include <memory>

namespace aurvane {

class SettingsStore;
class SyncTransport;

// Where the novel syncs to. The password is never a setting: it lives in the system's key store.
inline const Setting<QString> kSyncAddress{"sync/address", QString()}; // https://…, http://… or a local folder
inline const Setting<QString> kSyncUser{"sync/user", QString()};
inline const Setting<QString> kSyncFolder{"sync/folder", QString()};   // empty: defaultSyncFolder()
// The author agreed once to send the password over plain HTTP to this address.
inline const Setting<QString> kSyncPlainHttpAgreed{"sync/plain_http_agreed", QString()};

// "/Aurvane/<program directory's name>/".
QString defaultSyncFolder();

struct SyncTarget {
    QString address;
    QString user;
    QString folder;
    bool plainHttpAgreed = false;

    static SyncTarget fromSettings(SettingsStore &settings);
    bool isConfigured() const { return !address.isEmpty(); }
    bool isLocalFolder() const;
    bool isPlainHttp() const;
    // The key the password is kept under in the key store.
    QString keyName() const;
};

// The transport for a target, or why there is none (an address that is not one, plain HTTP without
// the author's consent). `firstDelayMs` is the back-off's first wait.
Result<std::shared_ptr<SyncTransport>> makeTransport(const SyncTarget &target, const QString &password,
                                                     int firstDelayMs = 1000);

} // namespace aurvane
