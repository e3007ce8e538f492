#include "storage/export/zip_writer.h"

#include <zip.h>

namespace aurvane {
namespace {

// zlib's own default: most of level 9's size for a fraction of its time.
constexpr zip_uint32_t kDeflateLevel = 6;

QString libzipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

ZipWriter::ZipWriter(QDateTime stamp)
    : m_stamp(std::move(stamp))
{
    zip_error_t error;
    zip_error_init(&error);
    m_buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_buffer) {
        zip_source_keep(m_buffer); // the bytes are read back from it after the archive is closed
        m_archive = zip_open_from_source(m_buffer, ZIP_TRUNCATE, &error);
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    if (m_archive)
        zip_discard(m_archive);
    if (m_buffer)
        zip_source_free(m_buffer);
}

Result<> ZipWriter::failure(const QString &what) const
{
    const QString reason = m_archive ? QString::fromUtf8(zip_strerror(m_archive)) : QStringLiteral("无法创建压缩包");
    return Result<>::failure(QStringLiteral("打包失败（%1）：%2").arg(what, reason));
}

void ZipWriter::addStored(const QString &name, QByteArray data)
{
    add(name, std::move(data), false);
}

void ZipWriter::addCompressed(const QString &name, QByteArray data)
{
    add(name, std::move(data), true);
}

void ZipWriter::add(const QString &name, QByteArray data, bool compress)
{
    if (!m_added)
        return;
    if (!m_archive) {
        m_added = failure(name);
        return;
    }
    m_data.push_back(std::move(data));
    const QByteArray &kept = m_data.back();
    zip_source_t *source = zip_source_buffer(m_archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) {
        m_added = failure(name);
        return;
    }
    const zip_int64_t index = zip_file_add(m_archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        m_added = failure(name);
        return;
    }
    const zip_uint64_t entry = zip_uint64_t(index);
    if (zip_set_file_compression(m_archive, entry, compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? kDeflateLevel : 0) != 0
        || zip_file_set_mtime(m_archive, entry, time_t(m_stamp.toSecsSinceEpoch()), 0) != 0)
        m_added = failure(name);
}

Result<QByteArray> ZipWriter::finish(const std::function<void(double)> &progress)
{
    if (!m_added)
        return Result<QByteArray>::failure(m_added.message());
    if (!m_archive)
        return Result<QByteArray>::failure(failure(QStringLiteral("开始")).message());
    m_progress = progress;
    if (m_progress) {
        zip_register_progress_callback_with_state(
            m_archive, 0.01,
            [](zip_t *, double done, void *self) {
                static_cast<ZipWriter *>(self)->m_progress(done);
            },
            nullptr, this);
    }
    if (zip_close(m_archive) != 0)
        return Result<QByteArray>::failure(failure(QStringLiteral("压缩")).message());
    m_archive = nullptr;

    zip_error_t *error = zip_source_error(m_buffer);
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(m_buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(m_buffer) != 0)
        return Result<QByteArray>::failure(QStringLiteral("打包失败：%1").arg(libzipError(error)));
    bytes.resize(qsizetype(stat.size));
    const zip_int64_t read = zip_source_read(m_buffer, bytes.data(), stat.size);
    zip_source_close(m_buffer);
    if (read != zip_int64_t(stat.size))
        return Result<QByteArray>::failure(QStringLiteral("打包失败：%1").arg(libzipError(error)));
    return bytes;
}

} // namespace aurvane
