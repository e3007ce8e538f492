#pragma once

class QWidget;

namespace aurvane {

// Registers the pictures and texts compiled into the program (":/images/…", ":/texts/…"). The
// resources live in a static library, whose registration the linker would otherwise drop; every
// window that shows a picture calls this first. Safe to call any number of times.
void registerBundledAssets();

// Tiles the golden texture over the window's background (the main and the writing window share it).
void applyGoldenTexture(QWidget *window);

} // namespace aurvane
