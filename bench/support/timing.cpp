#include "timing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <algorithm>

namespace aurvane::bench {

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

void drainEvents()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // The bound only guards against a source that never runs dry.
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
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
