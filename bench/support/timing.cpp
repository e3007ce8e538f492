/*
 * Supplies the clockwork of the measurements: running the event loop dry between steps and
 * reducing samples to medians.
 */
#include "timing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace aurvane::bench {

// Takes a copy, so sorting leaves the caller's order alone. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5;
// no samples give 0.
double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

void runUntilIdle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The deadline only guards against a source that never runs dry.
    while (Clock::now() < deadline) {
        QCoreApplication::sendPostedEvents();
        // processEvents returns false once a pass found nothing to handle, which ends the loop.
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

void drainEvents(QTimer *autoSave)
{
    const bool held = autoSave && autoSave->isActive();
    if (held)
        autoSave->stop();
    runUntilIdle();
    if (held)
        autoSave->start();
}

void settle()
{
    // Longer than the 1 ms of the auto-save, so its timer is due when the loop runs.
    QThread::msleep(3);
    runUntilIdle();
}

QString PairedSamples::summary(const QString &unit, double scale) const
{
    return QStringLiteral("%1 pairs, medians %2 / %3 %4")
        .arg(measured.size())
        .arg(median(measured) / scale, 0, 'f', 3)
        .arg(median(reference) / scale, 0, 'f', 3)
        .arg(unit);
}

} // namespace aurvane::bench
