/*
 * Writes benchmark results as tab-separated rows to stdout and, when AURVANE_BENCH_OUT is set, to
 * the end of that file too. Measured and missing metrics go through the same writer and have the
 * same five columns. Remarks go to stderr, so they stay out of the table.
 */
#include "bench_report.h"

#include <QFile>

#include <cstdio>

namespace aurvane::bench {
namespace {
void writeRow(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    // Flushed at once, so a later crash does not lose the row.
    std::fflush(stdout);
    const QString path = qEnvironmentVariable("AURVANE_BENCH_OUT");
    if (path.isEmpty())
        return;
    QFile out(path);
    if (out.open(QIODevice::Append))
        out.write((line + u'\n').toUtf8());
}

QString number(double value)
{
    return QString::number(value, 'g', 12);
}
} // namespace

void reportRow(const QString &metric, double value, int decimals, const QString &unit, double target)
{
    // A value equal to its target still counts as ok.
    const QString verdict = value <= target ? QStringLiteral("ok") : QStringLiteral("over");
    writeRow(metric + u'\t' + QString::number(value, 'f', decimals) + u'\t' + unit + u'\t' + number(target)
             + u'\t' + verdict);
}

void reportMissing(const QString &metric, const QString &unit, double target, const QString &reason)
{
    note(metric + u": " + reason);
    writeRow(metric + u"\tn/a\t" + unit + u'\t' + number(target) + u"\tover");
}

void note(const QString &text)
{
    std::fputs(qPrintable(u"  # " + text + u'\n'), stderr);
    std::fflush(stderr);
}

} // namespace aurvane::bench
