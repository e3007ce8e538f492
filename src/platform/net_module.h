#pragma once

#include "platform/program_module.h"

namespace aurvane {

// The network module (libaurvane_net.so): the WebDAV transport of 云同步 on Qt Network and the
// system's key store on QtKeychain, loaded with the first sync or the first password asked for.
// The address of its entry point `symbol`, or why it cannot be loaded.
Result<ModuleFunction> netModuleFunction(const char *symbol);

} // namespace aurvane
