#pragma once

#include <QList>
#include <QString>

class QObject;
class QTimer;

#include <chrono>
#include <vector>

namespace aurvane::bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds since `start`.
inline double elapsedNs(Clock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

double median(std::vector<double> samples);

// The timers of 1 ms or less under `owner`: work a change defers "to the next moment". Looked up
// before timing starts, so the lookup is not part of a figure.
QList<QTimer *> immediateTimers(const QObject *owner);

// Processes events until the queue is empty: posted events, due timers, repaints. The given
// immediate timers count as queued: an active one runs at once, so its work counts and its wait not.
void drainEvents(const QList<QTimer *> &immediate = {});

// Median of the measured runs over the median of the reference runs, taken in alternation
// (measured, reference, measured, ...) so that load from other processes hits both alike.
struct PairedSamples {
    std::vector<double> measured;
    std::vector<double> reference;
    double ratio() const { return median(measured) / median(reference); }
    QString summary(const QString &unit, double scale) const; // "n pairs, medians a / b unit"
};

} // namespace aurvane::bench
