#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace aurvane {

struct ZipEntry {
    QString name;
    QByteArray data;
    bool compress = true;
};

// The zip module's entry point (libaurvane_zip.so, on libzip): packs the entries, in their order, each
// stamped with `stamp`, into `archive`, or says in `failure` why not (the first entry that failed).
using PackZip = void (*)(const QDateTime &stamp, const QList<ZipEntry> &entries,
                         const std::function<void(double)> &progress, QByteArray *archive, QString *failure);
inline constexpr char kPackZip[] = "aurvanePackZip";

// Builds a ZIP archive in memory, entries in the order added: the packages of EPUB and DOCX. libzip
// (with the compression libraries it links) lives in the zip module, loaded with the first export.
// Failures say what went wrong in Chinese.
class ZipWriter
{
public:
    // Every entry carries `stamp` as its time.
    explicit ZipWriter(QDateTime stamp);

    // Kept as it is (EPUB's `mimetype` must be). A failed entry is kept for finish() to tell.
    void addStored(const QString &name, QByteArray data);
    void addCompressed(const QString &name, QByteArray data);

    // Compresses everything and gives the archive's bytes, or the first failure of the adding or the
    // packing; `progress` hears 0 to 1 on the way.
    Result<QByteArray> finish(const std::function<void(double)> &progress = {});

private:
    QDateTime m_stamp;
    QList<ZipEntry> m_entries; // packed only when the archive is finished
};

} // namespace aurvane
