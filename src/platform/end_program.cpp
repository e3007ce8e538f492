#include "platform/end_program.h"

#include <cstdlib>

namespace aurvane {
namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> current;
    return current;
}
} // namespace

void endProgram(int exitCode)
{
    if (handler()) {
        handler()(exitCode);
        return;
    }
    // Every committed write is already in the database file; skip destructors of half-torn windows.
    std::_Exit(exitCode);
}

void setEndProgramHandler(std::function<void(int)> newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace aurvane
