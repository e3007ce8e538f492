#pragma once

#include <QList>
#include <QString>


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

// Processes events until the queue is empty: posted events, due timers, repaints. Work a change
// leaves to a timer that is not yet due (the auto-save, 1 ms later) is not part of the figure; the
// auto-save has a metric of its own.
void drainEvents();

// Lets the timers a change armed (the auto-save, 1 ms later) run between two measurements, so that
// their work lands in neither.
void settle();

// Median of the measured runs over the median of the reference runs, taken in alternation
// (measured, reference, measured, ...) so that load from other processes hits both alike.
struct PairedSamples {
    std::vector<double> measured;
    std::vector<double> reference;
    double ratio() const { return median(measured) / median(reference); }
    QString summary(const QString &unit, double scale) const; // "n pairs, medians a / b unit"
};

} // namespace aurvane::bench
