/*
 * Looks symbols up in the network module through the general loader.
 */
#include "platform/net_module.h"

namespace aurvane {

Result<ModuleFunction> netModuleFunction(const char *symbol)
{
    return moduleFunction({"libaurvane_net.so", AURVANE_NET_MODULE_PATH}, symbol);
}

} // namespace aurvane
