#pragma once

#include "platform/file_io.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace aurvane {

// Reading that tells a missing file from one that cannot be read, and whole-file copies that replace
// the target atomically.

// The whole file; a missing file reads as no bytes. Fails (naming the file) only when the file exists
// but cannot be read.
Result<QByteArray> readFileChecked(const QString &path);

// Copies the bytes of `source` over `target` (temporary file + rename). A missing source is a failure.
Result<> copyFileAtomically(const QString &source, const QString &target);

// The same copy for one file of many (the exit backup): a target that already holds the same bytes
// is left alone, and a new copy is not waited for on disk; the value tells whether a copy was written,
// and syncFolder() afterwards makes the batch durable.
Result<bool> copyFileInBatch(const QString &source, const QString &target);

} // namespace aurvane
