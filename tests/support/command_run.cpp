/*
 * Runs the program once as a child process and collects its exit code and output. If it cannot be
 * installed, started or finished in time, the result keeps exit code -1 and empty output.
 */
#include "command_run.h"

#include "program_process.h"

#include <QFileInfo>
#include <QProcess>

namespace aurvane::test {

QStringList CommandRun::lines() const
{
    QStringList all = out.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

CommandRun runCommand(const QString &programDir, const QStringList &arguments, const QByteArray &input)
{
    CommandRun run;
    const QString program = programDir + QStringLiteral("/aurvane");
    if (!QFileInfo(program).isExecutable() && installProgramCopy(programDir).isEmpty())
        return run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(programDir);
    process.start();
    if (!process.waitForStarted())
        return run;
    process.write(input);
    // Ends the program's input, so a read to the end can return.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace aurvane::test
