#include "cli/command_line.h"
#include "shell/application.h"

int main(int argc, char **argv)
{
    // `aurvane list`, `aurvane search …`: the read-only command line, without windows.
    if (aurvane::isCommandLine(argc, argv))
        return aurvane::runCommandLine(argc, argv);
    return aurvane::runApplication(argc, argv);
}
