#pragma once

namespace aurvane {

// True when the arguments ask for one of the read-only commands (list, search, …) instead of the
// windows: the first argument names the command.
bool isCommandLine(int argc, char **argv);

// Runs that command on the novel in the program directory and returns its exit code: 0 done, 1 nothing
// found, 2 an error (said on standard error). It never writes the novel or its files.
int runCommandLine(int argc, char **argv);

} // namespace aurvane
