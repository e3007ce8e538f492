#pragma once

#include "platform/file_io.h"

#include <QByteArrayView>
#include <QString>

namespace aurvane {

// Keeps 自动保存/自动保存文件【勿删】.txt equal to the chapter text, writing only what is new.
class AutoSaveFile
{
public:
    // Replaces the file with the text as stored (GB18030, CR LF; an empty text gives 0 bytes) unless
    // the file already holds revision `revision`. The file is renamed into place fully written, so a
    // killed program leaves the old text or the new one; flush() asks the disk to keep it. A failed
    // write is remembered as not written, so the next call tries again.
    Result<> save(QByteArrayView diskText, quint64 revision);
    // The text changed from byte `offset` on (bytes before it are as they were): the next saves write
    // from there, not the whole text. Every change of the text must be noted.
    void noteChangedFrom(qsizetype offset) { m_writer.noteChangedFrom(offset); }

    // Whether a write has not been flushed to the disk yet.
    bool hasUnflushedWrite() const { return m_unflushed; }
    // Flushes the file to the disk (against a power cut) in the background; the caller goes on.
    void flushInBackground();

private:
    SwapWriter m_writer;
    quint64 m_revision = 0;
    bool m_hasWritten = false;
    bool m_unflushed = false;
};

} // namespace aurvane
