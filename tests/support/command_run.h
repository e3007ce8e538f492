#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace aurvane::test {

// What one run of the command line gave back.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const; // standard output cut into lines, the last empty one dropped
};

// Runs `aurvane ARGUMENTS` from a copy of the real program put into `programDir` (its program
// directory), with `input` on standard input; waits up to a minute.
CommandRun runCommand(const QString &programDir, const QStringList &arguments, const QByteArray &input = {});

} // namespace aurvane::test
