#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>

namespace aurvane {

// Replaces the whole file: writes a temporary file in the same folder, flushes it and renames it over
// the target, so a crash leaves either the old or the new file, never a truncated one. A failure names
// the file.
Result<> writeFileAtomically(const QString &path, const QByteArray &data);

// For a batch of copies (the exit backup): the same temporary file and rename, but the disk is not
// waited for after each file; call syncFolder() once the batch is written. Until then a power cut may
// lose copies of the batch, never the files they were made from.
Result<> writeFileAtomicallyDeferred(const QString &path, const QByteArray &data);
// For a file rewritten many times a second (the auto-save): the new content goes into a spare file
// beside the target (hidden, named after it), which then trades places with the target in one step.
// A killed program leaves the old file or the new one, never a mix, as with the writers above; but
// no file is created or deleted per write, and the disk is not waited for (syncFile() does that).
// The spare keeps the version before. `spareMatches` says how many leading bytes of the spare the
// caller knows to equal `data` already (from its earlier writes and the edits since); only the rest is
// written, so a key typed at the end of a long text writes a few bytes. Falls back to
// writeFileAtomicallyDeferred() where the file system cannot trade places.
enum class SwapWrite {
    Traded,   // the spare now holds what the target held before
    Replaced, // a new file took the target's place; what the spare holds is unknown
};
Result<SwapWrite> writeFileBySwap(const QString &path, QByteArrayView data, qsizetype spareMatches = 0);

// Writes one file again and again through writeFileBySwap(), remembering how much of the file and of
// its spare still equal the content, so that each write starts at the first changed byte.
class SwapWriter
{
public:
    // The content changed from byte `offset` on (the bytes before it are as they were). Every change
    // must be noted, also those that are not written at once.
    void noteChangedFrom(qsizetype offset);
    // A failed write leaves the figures as they were: the next one starts from the same byte.
    Result<> write(const QString &path, QByteArrayView data);

private:
    static constexpr qsizetype kAllBytes = std::numeric_limits<qsizetype>::max();
    qsizetype m_targetMatches = 0;
    qsizetype m_spareMatches = 0;
};
// Waits until everything written into the folder's file system has reached the disk.
bool syncFolder(const QString &folder);
// Waits until the file's content has reached the disk; false when it cannot be opened or flushed.
bool syncFile(const QString &path);

// The whole file, or empty bytes when it is missing or unreadable.
QByteArray readWholeFile(const QString &path);

} // namespace aurvane
