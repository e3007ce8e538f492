#pragma once

#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;

namespace aurvane::cli {

// The exit codes every command shares.
enum ExitCode { Done = 0, NothingFound = 1, Failed = 2 };

// What a command is handed: its own arguments (the command's name first) and the two streams.
struct Invocation {
    QStringList arguments;
    QTextStream &out;
    QTextStream &err;
};

// One command of the command line: its name, a line of help, and the function that runs it.
struct Command {
    const char *name;
    const char *summary;
    int (*run)(const Invocation &call);
};

// Parses `call.arguments` with `parser`; on a wrong option says why on the error stream and returns false.
bool parseArguments(QCommandLineParser &parser, const Invocation &call);
// Says `message` on the error stream and gives the error code.
int fail(const Invocation &call, const QString &message);

// A value for a tab-separated line: tabs and line breaks inside it become spaces.
QString field(QString value);

// The commands, each in a file of its own.
int runList(const Invocation &call);
int runSearch(const Invocation &call);
int runExport(const Invocation &call);
int runCheck(const Invocation &call);
int runCards(const Invocation &call);
int runSync(const Invocation &call);

} // namespace aurvane::cli
