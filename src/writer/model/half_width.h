#pragma once

#include <QString>

namespace aurvane {

// The half-width form of a text: full-width ASCII forms (U+FF01..U+FF5E) become their ASCII characters
// and the ideographic space becomes a plain space; everything else stays. The length never changes.
QString toHalfWidth(QStringView text);

} // namespace aurvane
