#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace aurvane {

// Replaces the whole file: writes a temporary file in the same folder, flushes it and renames it over
// the target, so a crash leaves either the old or the new file, never a truncated one. A failure names
// the file.
Result<> writeFileAtomically(const QString &path, const QByteArray &data);

// For a batch of copies (the exit backup): the same temporary file and rename, but the disk is not
// waited for after each file; call syncFolder() once the batch is written. Until then a power cut may
// lose copies of the batch, never the files they were made from.
Result<> writeFileAtomicallyDeferred(const QString &path, const QByteArray &data);
// Waits until everything written into the folder's file system has reached the disk.
bool syncFolder(const QString &folder);

// The whole file, or empty bytes when it is missing or unreadable.
QByteArray readWholeFile(const QString &path);

} // namespace aurvane
