#pragma once

#include <QString>

class QWidget;

namespace aurvane::test {

// Types the text into the widget as real key presses and releases, one character each; characters
// outside ASCII arrive as key events that carry the character (as an input method would commit it).
void typeText(QWidget *widget, const QString &text);

} // namespace aurvane::test
