#include "platform/system_key_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace aurvane::system_key_store {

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

QString read(const QString &key, QString &secret)
{
    QKeychain::ReadPasswordJob job(service());
    const QString failed = runJob(job, key);
    if (failed.isEmpty())
        secret = job.textData();
    return failed;
}

QString write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(service());
    job.setTextData(secret);
    return runJob(job, key);
}

QString remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(service());
    return runJob(job, key);
}

} // namespace aurvane::system_key_store
