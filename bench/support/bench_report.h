#pragma once

#include <QString>

namespace aurvane::bench {

// Appends one row of the results table (metric, value, unit, target, verdict) to the file named by
// AURVANE_BENCH_OUT and echoes it; a value above its target is "over".
void reportRow(const QString &metric, double value, int decimals, const QString &unit, double target);

// A metric whose code is not in the program yet: "n/a", always "over", with the reason on stderr.
void reportMissing(const QString &metric, const QString &unit, double target, const QString &reason);

// Repetition counts and side figures go to stderr, so a run can be read back.
void note(const QString &text);

} // namespace aurvane::bench
