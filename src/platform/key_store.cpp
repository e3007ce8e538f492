/*
 * Forwards each operation to an entry point of the network module, cast to its declared type, and
 * turns any error text left behind into a failed Result.
 */
#include "platform/key_store.h"

#include "platform/net_module.h"
#include "platform/system_key_store.h"

namespace aurvane::key_store {

Result<QString> read(const QString &key)
{
    // Looked up once per process; a failed lookup is kept too, so later calls fail without trying
    // again.
    static const Result<ModuleFunction> found = netModuleFunction(system_key_store::kReadEntry);
    QString secret;
    QString failed = found.message();
    if (found)
        found.value().as<system_key_store::ReadEntry>()(key, &secret, &failed);
    // Only the error text decides: an empty secret without one is returned as a success.
    if (!failed.isEmpty())
        return Result<QString>::failure(QStringLiteral("系统密钥库里没有密码（%1）").arg(failed));
    return secret;
}

Result<> write(const QString &key, const QString &secret)
{
    static const Result<ModuleFunction> found = netModuleFunction(system_key_store::kWriteEntry);
    // Holds the lookup's reason or, once called, the entry point's own.
    QString failed = found.message();
    if (found)
        found.value().as<system_key_store::WriteEntry>()(key, secret, &failed);
    if (!failed.isEmpty())
        return Result<>::failure(QStringLiteral("无法把密码存入系统密钥库（%1）").arg(failed));
    return {};
}

Result<> remove(const QString &key)
{
    static const Result<ModuleFunction> found = netModuleFunction(system_key_store::kRemoveEntry);
    QString failed = found.message();
    if (found)
        found.value().as<system_key_store::RemoveEntry>()(key, &failed);
    if (!failed.isEmpty())
        return Result<>::failure(QStringLiteral("无法从系统密钥库删除密码（%1）").arg(failed));
    return {};
}

} // namespace aurvane::key_store
