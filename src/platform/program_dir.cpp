/*
 * Resolves data paths against the executable's folder unless an override is set.
 */
#include "platform/program_dir.h"

#include <QCoreApplication>

namespace aurvane {
namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

QString programPath(const QString &relative)
{
    return programDir() + u'/' + relative;
}

void setProgramDirOverride(const QString &dir)
{
    QString cleaned = dir;
    // Keeps programPath() from doubling the slash: "/tmp/a//" becomes "/tmp/a", while a lone "/"
    // stays.
    while (cleaned.size() > 1 && cleaned.endsWith(u'/'))
        cleaned.chop(1);
    overrideDir() = cleaned;
}

} // namespace aurvane
