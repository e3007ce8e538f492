#pragma once

#include <QFont>
#include <QString>

namespace aurvane {

// The fonts of the window definitions are given as a face and a character height in pixels; an empty
// face means the application's default font (which carries the Chinese fallback).
QFont pixelFont(int pixelSize, QFont::Weight weight = QFont::Normal, const QString &family = {});

} // namespace aurvane
