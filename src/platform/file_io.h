#pragma once

#include <QByteArray>
#include <QString>

namespace aurvane {

struct WriteResult {
    bool ok = false;
    QString error; // a Chinese sentence that names the file, empty on success
};

// Replaces the whole file: writes a temporary file in the same folder, flushes it and renames it over
// the target, so a crash leaves either the old or the new file, never a truncated one.
WriteResult writeFileAtomically(const QString &path, const QByteArray &data);

// The whole file, or empty bytes when it is missing or unreadable.
QByteArray readWholeFile(const QString &path);

} // namespace aurvane
