#include "storage/zstd_frames.h"

#include <zstd.h>

#include <algorithm>
#include <bit>
#include <memory>

namespace aurvane::zstd_frames {
namespace {
// Level 3 compresses a 10,000-character chapter well within a millisecond.
constexpr int kLevel = 3;

struct FreeCCtx {
    void operator()(ZSTD_CCtx *context) const { ZSTD_freeCCtx(context); }
};
struct FreeDCtx {
    void operator()(ZSTD_DCtx *context) const { ZSTD_freeDCtx(context); }
};

// The window must reach from the end of the new text back to the start of its base, or the matches a
// delta is made of (the same paragraph one base-length back) are out of sight: a 1,000,000-character
// chapter is about 3 MB of UTF-8, far beyond the 2 MB window level 3 picks on its own.
int windowLogFor(size_t bytes)
{
    const ZSTD_bounds bounds = ZSTD_cParam_getBounds(ZSTD_c_windowLog);
    const int needed = int(std::bit_width(std::max<size_t>(bytes, 1) - 1));
    return std::clamp(needed, bounds.lowerBound, bounds.upperBound);
}
} // namespace

QByteArray compressWhole(const QByteArray &utf8)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(utf8.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), utf8.constData(), size_t(utf8.size()), kLevel);
    if (ZSTD_isError(size))
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QByteArray compressAgainst(const QByteArray &utf8, const QByteArray &base)
{
    const std::unique_ptr<ZSTD_CCtx, FreeCCtx> context(ZSTD_createCCtx());
    if (!context)
        return {};
    ZSTD_CCtx *cctx = context.get();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, kLevel);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, windowLogFor(size_t(base.size()) + size_t(utf8.size())));
    // Long-distance matching finds the unchanged paragraphs anywhere in the base; level 3's own tables
    // are too small to remember megabytes of it.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
    if (ZSTD_isError(ZSTD_CCtx_refPrefix(cctx, base.constData(), size_t(base.size()))))
        return {};
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(utf8.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress2(cctx, out.data(), size_t(out.size()), utf8.constData(), size_t(utf8.size()));
    if (ZSTD_isError(size))
        return {};
    out.truncate(qsizetype(size));
    return out;
}

std::optional<QByteArray> decompress(const QByteArray &frame, const QByteArray &base)
{
    const unsigned long long size = ZSTD_getFrameContentSize(frame.constData(), size_t(frame.size()));
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size >= (1ull << 31))
        return std::nullopt;
    const std::unique_ptr<ZSTD_DCtx, FreeDCtx> context(ZSTD_createDCtx());
    if (!context)
        return std::nullopt;
    ZSTD_DCtx *dctx = context.get();
    // A delta frame's window covers its base too; accept every window the compressor may have chosen.
    ZSTD_DCtx_setParameter(dctx, ZSTD_d_windowLogMax, ZSTD_dParam_getBounds(ZSTD_d_windowLogMax).upperBound);
    if (!base.isEmpty() && ZSTD_isError(ZSTD_DCtx_refPrefix(dctx, base.constData(), size_t(base.size()))))
        return std::nullopt;
    QByteArray utf8(qsizetype(size), Qt::Uninitialized);
    const size_t got = ZSTD_decompressDCtx(dctx, utf8.data(), size_t(utf8.size()), frame.constData(), size_t(frame.size()));
    if (ZSTD_isError(got) || got != size)
        return std::nullopt;
    return utf8;
}

} // namespace aurvane::zstd_frames
