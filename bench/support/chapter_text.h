#pragma once

#include <QString>

namespace aurvane::bench {

// A chapter of exactly `length` characters: Chinese paragraphs of 40 to 300 characters with
// ideographic punctuation, each line indented by four spaces and ended by a line break. It holds
// nothing the half-width conversion would change. The same seed gives the same text.
QString chapterText(qsizetype length, quint32 seed = 1);

} // namespace aurvane::bench
