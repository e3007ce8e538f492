#pragma once

#include "platform/file_io.h"

#include <QByteArray>
#include <QString>

namespace aurvane {

// Reading that tells a missing file from one that cannot be read, and whole-file copies that replace
// the target atomically.

struct ReadResult {
    bool ok = false;     // false only when the file exists but could not be read
    bool exists = false;
    QByteArray bytes;
    QString error;       // a Chinese sentence naming the file, empty on success
};

ReadResult readFileChecked(const QString &path);

// Copies the bytes of `source` over `target` (temporary file + rename). A missing source is a failure.
WriteResult copyFileAtomically(const QString &source, const QString &target);

} // namespace aurvane
