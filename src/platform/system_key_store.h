#pragma once

#include <QString>

namespace aurvane::system_key_store {

// The system's key store through QtKeychain, built into the network module (libaurvane_net.so); the
// program reaches it through key_store.h. Each call blocks until the key store answers and gives its
// error text, empty on success.
QString read(const QString &key, QString &secret);
QString write(const QString &key, const QString &secret);
QString remove(const QString &key);

// The module's entry points for the three.
using ReadEntry = void (*)(const QString &key, QString *secret, QString *failure);
using WriteEntry = void (*)(const QString &key, const QString &secret, QString *failure);
using RemoveEntry = void (*)(const QString &key, QString *failure);
inline constexpr char kReadEntry[] = "aurvaneReadSecret";
inline constexpr char kWriteEntry[] = "aurvaneWriteSecret";
inline constexpr char kRemoveEntry[] = "aurvaneRemoveSecret";

} // namespace aurvane::system_key_store
