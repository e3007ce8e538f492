/*
 * Runs one sync attempt to its end and words the result for the author. The calling thread settles
 * the password first, then a worker builds the transport and runs the engine while a local event
 * loop holds the caller. Both sides share one optional result, which the worker fills and the
 * caller reads after joining it. An empty optional means the sync was not attempted, while a
 * failure inside it means that it was attempted and did not succeed.
 */
#include "shell/sync_step.h"

#include "platform/key_store.h"
#include "storage/sync/sync_transport.h"
#include "writer/sync/sync_window.h"

#include <QEventLoop>
#include <QSysInfo>
#include <QThread>

namespace aurvane {

namespace {
QString passwordFor(const SyncTarget &target)
{
    // The dash only has to be non-empty: runSyncStep() takes an empty password as a reason to skip
    // the sync.
    if (target.isLocalFolder())
        return QStringLiteral("-");
    if (const Result<QString> stored = key_store::read(target.keyName()); stored && !stored.value().isEmpty())
        return stored.value();
    if (!SyncWindow::passwordOfThisRun().isEmpty())
        return SyncWindow::passwordOfThisRun();
    return qEnvironmentVariable("AURVANE_SYNC_PASSWORD");
}
} // namespace

std::optional<Result<SyncReport>> runSyncStep(const SyncTarget &target, SyncEngine::Mode mode)
{
    if (!target.isConfigured())
        return std::nullopt;
    // The key store answers on this thread (its jobs belong to one); the network lives on the worker.
    const QString password = passwordFor(target);
    if (password.isEmpty())
        return std::nullopt;
    std::optional<Result<SyncReport>> outcome;
    // The result is captured by reference and everything else by value, so this frame must outlive
    // the worker; the wait() below ensures that.
    QThread *worker = QThread::create([&outcome, target, mode, password] {
        const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, password);
        if (!transport) {
            outcome = Result<SyncReport>::failure(transport.message());
            return;
        }
        SyncEngine engine(transport.value().get(), QSysInfo::machineHostName());
        outcome = engine.run(mode);
    });
    QEventLoop loop;
    // Connected before start(), so even a worker that ends at once leaves its quit queued for
    // exec() to handle.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread has really ended, and a running QThread must
    // not be deleted.
    worker->wait();
    delete worker;
    return outcome;
}

QString syncOutcomeText(const Result<SyncReport> &outcome)
{
    if (!outcome)
        return QStringLiteral("未同步：%1").arg(outcome.message());
    return QStringLiteral("已同步。") + outcome.value().lines().join(u'\n');
}

} // namespace aurvane
