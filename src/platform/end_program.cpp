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
    // The fatal path only (a lost chapter record): the ordered shutdown would back up and compact a
    // book that lost its selection, so it is skipped. Nothing is lost by leaving here: every committed
    // write is in the database file (WAL) and the auto-save file, renamed into place after each
    // change, holds the text on screen. _Exit, not exit: static destructors must not run while the
    // application object on the stack still lives.
    std::_Exit(exitCode);
}

void setEndProgramHandler(std::function<void(int)> newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace aurvane
