#pragma once

#include "platform/result.h"

#include <QString>

namespace aurvane::key_store {

// Secrets kept by the system's key store (Secret Service, KWallet, Windows' credentials, macOS'
// keychain) through QtKeychain; never written anywhere in the clear. Every call blocks until the key
// store answers and fails (with why) where there is none.
Result<QString> read(const QString &key);
Result<> write(const QString &key, const QString &secret);
Result<> remove(const QString &key);

} // namespace aurvane::key_store
