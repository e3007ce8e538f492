// The zip module (libaurvane_zip.so): ZIP archives on libzip, which brings its compression libraries
// and OpenSSL's libcrypto with it; loaded with the first EPUB or DOCX export, never at start-up.
#include "storage/export/zip_writer.h"

#include <zip.h>

namespace aurvane {
namespace {

// zlib's own default: most of level 9's size for a fraction of its time.
constexpr zip_uint32_t kDeflateLevel = 6;

// The message belongs to the error object; fromUtf8() copies it, so the result may outlive the
// error.
QString libzipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// An archive built in memory; libzip reads the entries' bytes only when it is closed.
class LibzipArchive
{
public:
    explicit LibzipArchive(QDateTime stamp)
        : m_stamp(std::move(stamp))
    {
        // Serves the constructor alone. When a step fails, m_archive stays null, and add() and
        // finish() turn that into a failure.
        zip_error_t error;
        zip_error_init(&error);
        m_buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (m_buffer) {
            zip_source_keep(m_buffer); // the bytes are read back from it after the archive is closed
            m_archive = zip_open_from_source(m_buffer, ZIP_TRUNCATE, &error);
        }
        zip_error_fini(&error);
    }
    ~LibzipArchive()
    {
        // Still set when the archive was never closed or its closing failed; zip_discard() then
        // drops it without writing. After a successful close finish() has cleared the pointer, so
        // the archive is not released twice.
        if (m_archive)
            zip_discard(m_archive);
        if (m_buffer)
            zip_source_free(m_buffer);
    }
    // A copy would release the same libzip handles a second time, and the progress callback holds
    // the address of this object.
    LibzipArchive(const LibzipArchive &) = delete;
    LibzipArchive &operator=(const LibzipArchive &) = delete;

    // `entry` must outlive the archive's closing.
    Result<> add(const ZipEntry &entry)
    {
        if (!m_archive)
            return failure(entry.name);
        // The final 0 tells libzip not to free the bytes. It does not copy them either, which is
        // why the entry has to stay alive and unchanged until zip_close().
        zip_source_t *source = zip_source_buffer(m_archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!source)
            return failure(entry.name);
        const zip_int64_t index = zip_file_add(m_archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // Only a successful zip_file_add() hands the source over to the archive. Here it is still
        // ours to free; in the failures further down it is not, and freeing it there would release
        // it twice.
        if (index < 0) {
            zip_source_free(source);
            return failure(entry.name);
        }
        const zip_uint64_t added = zip_uint64_t(index);
        if (zip_set_file_compression(m_archive, added, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     entry.compress ? kDeflateLevel : 0) != 0
            || zip_file_set_mtime(m_archive, added, time_t(m_stamp.toSecsSinceEpoch()), 0) != 0)
            return failure(entry.name);
        return {};
    }

    Result<QByteArray> finish(const std::function<void(double)> &progress)
    {
        if (!m_archive)
            return Result<QByteArray>::failure(failure(QStringLiteral("开始")).message());
        // Kept in a member because the callback below is a plain function pointer that can capture
        // nothing: it reaches the function through the state pointer. The step of 0.01 limits the
        // calls to about one per percent.
        m_progress = progress;
        if (m_progress) {
            zip_register_progress_callback_with_state(
                m_archive, 0.01,
                [](zip_t *, double done, void *self) {
                    static_cast<LibzipArchive *>(self)->m_progress(done);
                },
                nullptr, this);
        }
        // The entries are read, compressed and written into m_buffer here. On failure the archive
        // stays open, so failure() can still ask it for the reason and the destructor discards it.
        if (zip_close(m_archive) != 0)
            return Result<QByteArray>::failure(failure(QStringLiteral("压缩")).message());
        m_archive = nullptr;

        // Points into the buffer's source, so it shows the reason of whichever later call fails.
        zip_error_t *error = zip_source_error(m_buffer);
        QByteArray bytes;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(m_buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(m_buffer) != 0)
            return Result<QByteArray>::failure(QStringLiteral("打包失败：%1").arg(libzipError(error)));
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_source_read(m_buffer, bytes.data(), stat.size);
        zip_source_close(m_buffer);
        // A short read or -1 both differ from the size, so a truncated archive is never returned.
        if (read != zip_int64_t(stat.size))
            return Result<QByteArray>::failure(QStringLiteral("打包失败：%1").arg(libzipError(error)));
        return bytes;
    }

private:
    Result<> failure(const QString &what) const
    {
        // Without an archive there is nothing to ask for a reason, so a fixed text stands in.
        const QString reason = m_archive ? QString::fromUtf8(zip_strerror(m_archive)) : QStringLiteral("无法创建压缩包");
        return Result<>::failure(QStringLiteral("打包失败（%1）：%2").arg(what, reason));
    }

    QDateTime m_stamp;
    zip_source *m_buffer = nullptr;
    zip *m_archive = nullptr;
    std::function<void(double)> m_progress;
};

} // namespace
} // namespace aurvane

// C linkage keeps the symbol unmangled, so it can be looked up by the name in kPackZip. Exactly
// one of the two outputs is written: the archive on success, the failure text otherwise.
extern "C" Q_DECL_EXPORT void aurvanePackZip(const QDateTime &stamp, const QList<aurvane::ZipEntry> &entries,
                                             const std::function<void(double)> &progress, QByteArray *archive,
                                             QString *failure)
{
    aurvane::LibzipArchive zip(stamp);
    // The entries belong to the caller and outlive this call, so their bytes are still there when
    // finish() reads them.
    for (const aurvane::ZipEntry &entry : entries) {
        if (const aurvane::Result<> added = zip.add(entry); !added) {
            *failure = added.message();
            return;
        }
    }
    aurvane::Result<QByteArray> packed = zip.finish(progress);
    if (packed)
        *archive = std::move(packed).value();
    else
        *failure = packed.message();
}
// The caller casts the looked-up symbol to PackZip, which no compiler can check across the module
// border; this stops the build when the two signatures drift apart.
static_assert(std::is_same_v<decltype(&aurvanePackZip), aurvane::PackZip>);
