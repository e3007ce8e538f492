#include "shell/bundled_assets.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

namespace aurvane {

void registerBundledAssets()
{
    static const bool registered = [] {
        registerAssetsResource();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace aurvane
