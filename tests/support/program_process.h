#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QProcess>
#include <QString>

namespace aurvane::test {

// Puts a copy of the real `aurvane` executable into `dir`, so that `dir` is its program directory.
// Returns the copy's path (empty on failure).
QString installProgramCopy(const QString &dir);

// Starts the program copy in `dir` with extra environment variables, working directory `workDir`
// (the program directory when empty); output is forwarded to the test's own.
void startProgram(QProcess &process, const QString &dir, const QMap<QString, QString> &env,
                  const QString &workDir = {});

// Every file under `root` (relative path -> content and modification time), to show that nothing changed.
struct FileState {
    QByteArray content;
    QDateTime modified;
    bool operator==(const FileState &other) const = default;
};
QMap<QString, FileState> snapshotTree(const QString &root);

// Lines of a log file written by the program's test drivers.
QStringList readLogLines(const QString &path);

} // namespace aurvane::test
