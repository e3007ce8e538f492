#pragma once

#include <QStringList>

namespace aurvane {

// Makes Qt's own texts Chinese: the right-click menus of the text boxes, the file dialog, the standard
// buttons, and the browser engine's pages (its error pages follow the default locale). Loads Qt's
// Chinese catalogs from Qt's translations path. Call once after the application exists and before
// the first browser is created. Returns the catalogs that could not be loaded (empty when all were).
QStringList installChineseLocale();

} // namespace aurvane
