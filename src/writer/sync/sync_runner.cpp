#include "writer/sync/sync_runner.h"

#include "platform/key_store.h"
#include "storage/sync/sync_transport.h"
#include "writer/sync/sync_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSysInfo>
#include <QThread>

namespace aurvane {

namespace {

QMutex &oneSyncAtATime()
{
    static QMutex mutex;
    return mutex;
}

QString passwordFor(const SyncTarget &target)
{
    if (target.isLocalFolder())
        return QStringLiteral("-");
    if (const Result<QString> stored = key_store::read(target.keyName()); stored && !stored.value().isEmpty())
        return stored.value();
    if (!SyncWindow::passwordOfThisRun().isEmpty())
        return SyncWindow::passwordOfThisRun();
    return qEnvironmentVariable("AURVANE_SYNC_PASSWORD");
}

QString &stateText()
{
    static QString state;
    return state;
}

} // namespace

QString syncState()
{
    return stateText();
}

void startSync(const SyncTarget &target, SyncEngine::Mode mode, QObject *context,
               std::function<void(const SyncOutcome &)> done)
{
    // The key store answers on this thread (its jobs belong to one); the network lives on the worker.
    const QString password = target.isConfigured() ? passwordFor(target) : QString();
    if (password.isEmpty()) {
        done(std::nullopt);
        return;
    }
    stateText() = QStringLiteral("同步中…");
    QPointer<QObject> receiver(context);
    QThread *worker = QThread::create([target, mode, password, receiver, done] {
        SyncOutcome outcome;
        {
            QMutexLocker alone(&oneSyncAtATime());
            const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, password);
            if (!transport) {
                outcome = Result<SyncReport>::failure(transport.message());
            } else {
                SyncEngine engine(transport.value().get(), QSysInfo::machineHostName());
                outcome = engine.run(mode);
            }
        }
        QMetaObject::invokeMethod(qApp, [receiver, done, outcome] {
            stateText() = outcome ? syncOutcomeText(*outcome) : QString();
            if (receiver)
                done(outcome);
        }, Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

SyncOutcome runSync(const SyncTarget &target, SyncEngine::Mode mode)
{
    SyncOutcome outcome;
    bool ended = false;
    QObject context;
    QEventLoop loop;
    startSync(target, mode, &context, [&](const SyncOutcome &result) {
        outcome = result;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

QString syncOutcomeText(const Result<SyncReport> &outcome)
{
    if (!outcome)
        return QStringLiteral("未同步：%1").arg(outcome.message());
    return QStringLiteral("已同步。") + outcome.value().lines().join(u'\n');
}

} // namespace aurvane
