#pragma once

#include "platform/result.h"

#include <QString>

struct sqlite3;

namespace aurvane {

// Opens an SQLite file read-only for a reader beside the program (the command line, search): it never
// writes the file. Without a log beside it no program has the file open, and it is read as a file
// that does not change, so not even an empty log and its index are left behind. Fails with SQLite's
// words; the caller names the file for the author.
Result<sqlite3 *> openReadOnlyDatabase(const QString &path);

} // namespace aurvane
