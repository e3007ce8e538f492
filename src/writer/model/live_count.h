#pragma once

#include <QStringView>

namespace aurvane {

// The chapter length shown while typing: every character of the box except half-width spaces and line
// breaks; a Chinese character counts once.
//
// Works on the box's own text (LF line breaks, as the widget holds it). A CR that is followed, spaces
// aside, by an LF is part of a line break; a lone CR counts once. U+2028, U+2029 and U+00A0 are what
// the box keeps for a line break and a space inside a paragraph, so they count like them.
qsizetype liveCount(QStringView text);

} // namespace aurvane
