#include "platform/key_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace aurvane::key_store {

namespace {

const QString &service()
{
    static const QString name = QStringLiteral("Aurvane 云同步");
    return name;
}

// Runs a job to its end in a local event loop; the job's own error text when it failed.
QString runJob(QKeychain::Job &job, const QString &key)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // never a plain file where no key store exists
    job.setKey(key);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    // A job may end inside start() where there is no key store at all.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

} // namespace

Result<QString> read(const QString &key)
{
    QKeychain::ReadPasswordJob job(service());
    if (const QString failed = runJob(job, key); !failed.isEmpty())
        return Result<QString>::failure(QStringLiteral("系统密钥库里没有密码（%1）").arg(failed));
    return job.textData();
}

Result<> write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(service());
    job.setTextData(secret);
    if (const QString failed = runJob(job, key); !failed.isEmpty())
        return Result<>::failure(QStringLiteral("无法把密码存入系统密钥库（%1）").arg(failed));
    return {};
}

Result<> remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(service());
    if (const QString failed = runJob(job, key); !failed.isEmpty())
        return Result<>::failure(QStringLiteral("无法从系统密钥库删除密码（%1）").arg(failed));
    return {};
}

} // namespace aurvane::key_store
