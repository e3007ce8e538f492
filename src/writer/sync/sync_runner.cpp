/*
 * Runs syncs and lease refreshes on short-lived worker threads. startSync reads the password on
 * the calling thread, lets the worker build the transport and run the engine, then posts the
 * outcome to the application's thread, which updates SyncStatus before calling done. runSync wraps
 * that in a local event loop, and LeaseKeeper starts its own workers from a timer that typing
 * keeps alive. An empty SyncOutcome means that nothing ran, as opposed to a sync that failed.
 */
#include "writer/sync/sync_runner.h"

#include "platform/key_store.h"
#include "storage/sync/sync_lease.h"
#include "storage/sync/sync_state.h"
#include "storage/sync/sync_transport.h"
#include "writer/sync/sync_window.h"
#include "writer/model/live_count.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

namespace aurvane {

namespace {

// Taken on the worker and held from making the transport to the engine's end, so a sync waiting
// its turn blocks only its own thread. Lease refreshes do not take it.
QMutex &oneSyncAtATime()
{
    static QMutex mutex;
    return mutex;
}

QString passwordFor(const SyncTarget &target)
{
    // A local folder needs no password, but the callers read an empty one as "do not run", so this
    // must not be empty.
    if (target.isLocalFolder())
        return QStringLiteral("-");
    // A failed read and an empty stored value both fall through to the next source.
    if (const Result<QString> stored = key_store::read(target.keyName()); stored && !stored.value().isEmpty())
        return stored.value();
    if (!SyncWindow::passwordOfThisRun().isEmpty())
        return SyncWindow::passwordOfThisRun();
    return qEnvironmentVariable("AURVANE_SYNC_PASSWORD");
}

} // namespace

QString syncState()
{
    return SyncStatus::instance()->fullText();
}

SyncStatus *SyncStatus::instance()
{
    static SyncStatus *status = new SyncStatus(qApp);
    return status;
}

void SyncStatus::set(const QString &full, const QString &shortText)
{
    // The full text is replaced even when the short one stays, and then without a signal, as when
    // two overlapping syncs both end in 已同步.
    m_full = full;
    if (m_short == shortText)
        return;
    m_short = shortText;
    Q_EMIT changed(m_short);
}

void startSync(const SyncTarget &target, SyncEngine::Mode mode, QObject *context,
               std::function<void(const SyncOutcome &)> done, SyncEngine::LocalMergeStep windowMerge)
{
    // The key store answers on this thread (its jobs belong to one); the network lives on the worker.
    const QString password = target.isConfigured() ? passwordFor(target) : QString();
    if (password.isEmpty()) {
        // Here done runs before startSync returns; on the normal path it runs later, from the
        // event loop.
        done(std::nullopt);
        return;
    }
    SyncStatus::instance()->set(QStringLiteral("同步中…"), QStringLiteral("同步中"));
    QPointer<QObject> receiver(context);
    QThread *worker = QThread::create([target, mode, password, receiver, done, windowMerge] {
        SyncOutcome outcome;
        {
            QMutexLocker alone(&oneSyncAtATime());
            const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, password);
            if (!transport) {
                outcome = Result<SyncReport>::failure(transport.message());
            } else {
                SyncEngine engine(transport.value().get(), QSysInfo::machineHostName());
                engine.setCharacterCounter(liveCount);
                if (windowMerge) {
                    engine.setLocalMergeStep([windowMerge](const IncomingNovel &incoming) {
                        // Answered on the window's thread; a program already past its event loop
                        // leaves the merge to the next start.
                        Result<LocalMergeOutcome> merged =
                            Result<LocalMergeOutcome>::failure(QStringLiteral("程序正在退出，下次启动时合并"));
                        // The call blocks until the merge has run, so the captured references stay
                        // valid; if it cannot be delivered, merged keeps the failure set above.
                        QMetaObject::invokeMethod(qApp, [&] { merged = windowMerge(incoming); },
                                                  Qt::BlockingQueuedConnection);
                        return merged;
                    });
                }
                outcome = engine.run(mode);
            }
        }
        // Posted to qApp and not to the receiver, so the status is updated even when the receiver
        // is gone.
        QMetaObject::invokeMethod(qApp, [receiver, done, outcome] {
            if (!outcome)
                SyncStatus::instance()->set(QString(), QString());
            else
                SyncStatus::instance()->set(syncOutcomeText(*outcome), outcome->ok() ? QStringLiteral("已同步")
                                                                                 : QStringLiteral("未同步：%1").arg(outcome->message()));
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
    // Without a password done has already run inside startSync. Its quit() came before the loop
    // started and has no effect, so exec() would wait for ever.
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

LeaseKeeper::LeaseKeeper(std::function<SyncTarget()> target, QObject *parent)
    : QObject(parent)
    , m_target(std::move(target))
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("云同步租约"));
    m_timer->setInterval(SyncLease::kRefreshSeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &LeaseKeeper::tick);
}

void LeaseKeeper::typed()
{
    m_typed = true;
    if (!m_timer->isActive()) {
        m_timer->start();
        QTimer::singleShot(0, this, &LeaseKeeper::tick); // the first one now, out of the key's handler
    }
}

void LeaseKeeper::tick()
{
    // An interval without typing stops the timer, and the next typed() starts it again with an
    // immediate tick. A key pressed one second after a tick still earns a refresh at the following
    // one.
    if (!m_typed) {
        m_timer->stop();
        return;
    }
    m_typed = false;
    const SyncTarget target = m_target();
    // A computer that never synced has no identity on the server yet.
    const SyncState state = SyncState::load();
    const QString password = target.isConfigured() && !state.base.isEmpty() ? passwordFor(target) : QString();
    if (password.isEmpty())
        return;
    QThread *worker = QThread::create([target, password, deviceId = state.deviceId] {
        const Result<std::shared_ptr<SyncTransport>> transport = makeTransport(target, password);
        // A transport that cannot be made is passed over quietly; if typing goes on, a later tick
        // tries again.
        if (transport)
            SyncLease(transport.value().get(), deviceId, QSysInfo::machineHostName()).refresh();
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

} // namespace aurvane
