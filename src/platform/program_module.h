#pragma once

#include "platform/result.h"

#include <QString>

namespace aurvane {

// A part of the program built as a shared library of its own (libaurvane_<name>.so) and loaded the
// first time it is needed, so that what it links (the media framework, the network, the key store)
// costs nothing at start-up. It is looked for beside the executable, else where the build put it.
struct ProgramModule {
    const char *fileName; // "libaurvane_media.so"
    const char *builtAt;  // the build tree's copy
};

// An entry point of a module, called through its own type.
struct ModuleFunction {
    void (*address)() = nullptr;
    template <typename Function>
    Function as() const
    {
        return reinterpret_cast<Function>(address);
    }
};

// The address of `symbol` in the module, loading the module the first time; why not (in Chinese)
// when the module is missing, cannot be loaded or lacks the symbol. The module stays loaded.
// AURVANE_TEST_MODULE_DIR names the only folder to look in (tests: one without the modules).
Result<ModuleFunction> moduleFunction(const ProgramModule &module, const char *symbol);

} // namespace aurvane
