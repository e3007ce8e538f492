#pragma once

#include <QList>
#include <QString>


#include <chrono>
#include <vector>

class QTimer;

namespace aurvane::bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds since `start`.
inline double elapsedNs(Clock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

double median(std::vector<double> samples);

// Processes every event source, due timers and window-system events included, until nothing is left.
void runUntilIdle();

// Processes events until the queue is empty: posted events, due timers, repaints. The auto-save that
// a change armed (`时钟2`, due 1 ms later) is held back meanwhile and left to settle(): it has a
// figure of its own, autosave_1m_ms.
void drainEvents(QTimer *autoSave = nullptr);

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
