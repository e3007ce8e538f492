#pragma once

#include <QString>

namespace aurvane {

// Maps the faces the windows ask for ("宋体", "华文宋体", ...) to an installed CJK face when they are
// missing, so Chinese text never renders as empty boxes. Call once after the application exists.
void installFontFallbacks();

// The installed CJK face used as the fallback (empty when none is installed).
QString cjkFallbackFamily();

} // namespace aurvane
