#pragma once

#include <functional>

namespace aurvane {

// Ends the program at once with the exit code (the fatal path after a message the author confirmed),
// without the ordered shutdown; a normal end goes through the start-up sequence's shutDown().
// Tests replace the handler to observe the call; callers still return right after it.
void endProgram(int exitCode);
void setEndProgramHandler(std::function<void(int)> handler);

} // namespace aurvane
