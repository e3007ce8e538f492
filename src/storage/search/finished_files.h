#pragma once

#include "platform/result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace aurvane {

// How a finished chapter file was written, so that a replace writes it back the same way.
enum class FileEncoding { Gb18030, Utf8, Utf8WithBom };

struct FinishedFile {
    QString path;
    QString name; // the file name without ".txt"
    QString text; // widget form (LF)
    FileEncoding encoding = FileEncoding::Gb18030;
    bool crlf = true;
    bool clean = true; // decoded without replacement characters: safe to write back
};

// The finished chapter files of 小说文件 (*.txt, by name), decoded once and again only when a file's
// size or time changed.
class FinishedFiles
{
public:
    explicit FinishedFiles(QString folder);

    QList<FinishedFile> files();

    // Writes `text` into the file atomically, in the encoding and line breaks it has. Refused for a
    // file that did not decode cleanly (its bytes would be lost).
    static Result<> rewrite(const FinishedFile &file, const QString &text);
    static FinishedFile decode(const QString &path, const QByteArray &bytes);

private:
    struct Cached {
        qint64 size = -1;
        QDateTime modified;
        FinishedFile file;
    };
    QString m_folder;
    QHash<QString, Cached> m_cache;
};

} // namespace aurvane
