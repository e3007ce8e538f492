#pragma once

#include <QString>

#include <functional>

namespace aurvane {

// Hands the text of every live chapter in the chapter database at `path` to `visit` (widget form, LF
// line breaks), through a read-only connection of its own: the writing window's cursor stays where it
// is. For the daily figures' start total; false with `error` set when the file cannot be read.
bool readLiveChapterTexts(const QString &path, const std::function<void(const QString &text)> &visit,
                          QString *error = nullptr);

} // namespace aurvane
