#pragma once

#include "platform/result.h"

#include <QString>

#include <functional>

namespace aurvane {

// Hands the text of every live chapter in the chapter database at `path` to `visit` (widget form, LF
// line breaks), through a read-only connection of its own: the writing window's cursor stays where it
// is. For the daily figures' start total.
Result<> readLiveChapterTexts(const QString &path, const std::function<void(const QString &text)> &visit);

} // namespace aurvane
