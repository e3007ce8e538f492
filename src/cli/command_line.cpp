/*
 * Looks the first program argument up in one constant table and runs the matching function with
 * the argument list and text streams over stdout and stderr. isCommandLine is the gate:
 * runCommandLine uses the lookup result without testing it for null, so call it only after
 * isCommandLine returned true for the same arguments. The helpers at the end give the commands one
 * way to parse options, report errors and write tab-separated values.
 */
#include "cli/command_line.h"

#include "cli/command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <iterator>

namespace aurvane {

namespace {

constexpr cli::Command kCommands[] = {
    {"list", "列出全部章节：序号、分卷、章名、状态、字数", cli::runList},
    {"search", "在全部章节的章名和正文中查找：序号、章名、正文|章名、位置、上下文", cli::runSearch},
    {"export", "导出作品为 EPUB、DOCX 或 TXT 文件", cli::runExport},
    {"check", "发布前检查：每行一条，序号、章名、位置、类别、摘录；--chapters A-B 只查一段", cli::runCheck},
    {"cards", "列出全部设定：名称、分类、别名、出现次数、首次与最后出现的章节序号", cli::runCards},
    {"sync", "云同步：--configure 保存设置；不带参数时同步一次（会写入数据）", cli::runSync},
};

const cli::Command *findCommand(const char *name)
{
    for (const cli::Command &command : kCommands) {
        if (std::strcmp(command.name, name) == 0)
            return &command;
    }
    return nullptr;
}

} // namespace

bool isCommandLine(int argc, char **argv)
{
    return argc >= 2 && findCommand(argv[1]) != nullptr;
}

int runCommandLine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("aurvane"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst(); // the program itself: each command parses from its own name on
    const cli::Command *command = findCommand(argv[1]);
    const int code = command->run(cli::Invocation{arguments, out, err});
    out.flush();
    err.flush();
    return code;
}

namespace cli {

bool parseArguments(QCommandLineParser &parser, const Invocation &call)
{
    // Makes -regex mean --regex; by default Qt would read it as the bundled short options r, e, g,
    // e and x.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // parse() returns false on an error where process() would end the program, so the caller can
    // still return its own exit code.
    if (parser.parse(call.arguments))
        return true;
    call.err << QStringLiteral("aurvane %1：%2\n").arg(call.arguments.value(0), parser.errorText());
    return false;
}

int fail(const Invocation &call, const QString &message)
{
    call.err << QStringLiteral("aurvane %1：%2\n").arg(call.arguments.value(0), message);
    return Failed;
}

QString field(QString value)
{
    // Each character is replaced one for one in the by-value copy, so a CR LF pair becomes two
    // spaces and the length stays the same.
    for (QChar &c : value) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return value;
}

} // namespace cli

} // namespace aurvane
