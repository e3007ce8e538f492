// The network module (libaurvane_net.so): the WebDAV transport and the system's key store, with Qt
// Network, QtKeychain and what they link (Kerberos, the proxy resolver, D-Bus' secret service)
// loaded the first time the program syncs or asks for a password, never at start-up.
#include "platform/system_key_store.h"
#include "storage/sync/webdav_transport.h"

using namespace aurvane;

extern "C" Q_DECL_EXPORT SyncTransport *aurvaneCreateWebDavTransport(const QUrl &base, const QString &folder,
                                                                     const QString &user, const QString &password,
                                                                     int firstDelayMs)
{
    return new WebDavTransport(syncFolderUrl(base, folder), user, password, firstDelayMs);
}
static_assert(std::is_same_v<decltype(&aurvaneCreateWebDavTransport), CreateWebDavTransport>);

extern "C" Q_DECL_EXPORT void aurvaneReadSecret(const QString &key, QString *secret, QString *failure)
{
    *failure = system_key_store::read(key, *secret);
}
static_assert(std::is_same_v<decltype(&aurvaneReadSecret), system_key_store::ReadEntry>);

extern "C" Q_DECL_EXPORT void aurvaneWriteSecret(const QString &key, const QString &secret, QString *failure)
{
    *failure = system_key_store::write(key, secret);
}
static_assert(std::is_same_v<decltype(&aurvaneWriteSecret), system_key_store::WriteEntry>);

extern "C" Q_DECL_EXPORT void aurvaneRemoveSecret(const QString &key, QString *failure)
{
    *failure = system_key_store::remove(key);
}
static_assert(std::is_same_v<decltype(&aurvaneRemoveSecret), system_key_store::RemoveEntry>);
