#pragma once

#include <QByteArray>

#include <optional>

namespace aurvane::zstd_frames {

// One zstd frame holding a UTF-8 text, either whole or as a delta: the delta frame is compressed with
// an earlier text as its prefix, so a long chapter that changed by a few sentences costs a few hundred
// bytes. A delta frame reads back only with the very same earlier text.
QByteArray compressWhole(const QByteArray &utf8);
QByteArray compressAgainst(const QByteArray &utf8, const QByteArray &base);

// The text of a frame (with `base` for a delta frame); nothing when the bytes are not a whole frame or
// the base is not the one it was made against (as far as zstd can tell).
std::optional<QByteArray> decompress(const QByteArray &frame, const QByteArray &base = {});

} // namespace aurvane::zstd_frames
