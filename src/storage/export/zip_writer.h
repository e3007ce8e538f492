#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <deque>
#include <functional>

struct zip;
struct zip_source;

namespace aurvane {

// Builds a ZIP archive in memory (libzip), entries in the order added: the packages of EPUB and DOCX.
// Failures say what went wrong in Chinese.
class ZipWriter
{
public:
    // Every entry carries `stamp` as its time.
    explicit ZipWriter(QDateTime stamp);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Kept as it is (EPUB's `mimetype` must be). A failed entry is kept for finish() to tell.
    void addStored(const QString &name, QByteArray data);
    void addCompressed(const QString &name, QByteArray data);

    // Compresses everything and gives the archive's bytes, or the first failure of the adding or the
    // packing; `progress` hears 0 to 1 on the way.
    Result<QByteArray> finish(const std::function<void(double)> &progress = {});

private:
    void add(const QString &name, QByteArray data, bool compress);
    Result<> failure(const QString &what) const;

    QDateTime m_stamp;
    zip_source *m_buffer = nullptr;
    zip *m_archive = nullptr;
    std::deque<QByteArray> m_data; // libzip reads the entries only when the archive is finished
    std::function<void(double)> m_progress;
    Result<> m_added; // the first entry that could not be added
};

} // namespace aurvane
