// The live count and the detailed statistics on arbitrary widget text, checked against the byte
// walk over the text as stored on disk.
#include "platform/text_codec.h"
#include "writer/model/live_count.h"
#include "writer/model/word_statistics.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace aurvane;

namespace {
void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_counts: %s\n", what);
        abort();
    }
}

// The counts as defined over the stored bytes: a byte of 0x80 or above starts a two-byte pair that
// counts once; the live count leaves out spaces and CR LF pairs, the statistics count classes.
qsizetype liveCountOfBytes(QByteArray bytes)
{
    bytes.replace("\r\n", "");
    bytes.replace(" ", "");
    qsizetype count = 0;
    for (qsizetype i = 0; i < bytes.size(); i += uchar(bytes[i]) >= 0x80 ? 2 : 1)
        ++count;
    return count;
}

WordStatistics statisticsOfBytes(const QByteArray &bytes)
{
    WordStatistics result;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        if (c >= 0x80) {
            ++result.chinese;
            i += 2;
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            ++result.english;
        else if (c >= '0' && c <= '9')
            ++result.digits;
        else if (c >= 0x21 && c <= 0x7E)
            ++result.punctuation;
        ++i;
    }
    return result;
}

bool isPlain(QStringView text)
{
    // Characters the box turns into something else on disk are left to the unit tests: unpaired
    // surrogates (no character at all), the box's own paragraph and space marks, CR (the box holds LF
    // only), and characters GBK lacks, which GB18030 stores in four bytes but count once.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c == u'\r' || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0xA0)
            return false;
        if (c.unicode() >= 0x80 && encodeGb18030(text.mid(i, 1)).size() != 2)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const qsizetype live = liveCount(text);
    const WordStatistics statistics = scanWordStatistics(text);
    check(live >= 0 && live <= text.size(), "live count out of range");
    check(statistics.chinese >= 0 && statistics.english >= 0 && statistics.punctuation >= 0 && statistics.digits >= 0,
          "negative counter");
    check(statistics.wordCount() <= text.size(), "more words than characters");
    if (isPlain(text)) {
        const QByteArray disk = toDiskText(text);
        check(live == liveCountOfBytes(disk), "live count differs from the count of the stored bytes");
        check(statistics == statisticsOfBytes(disk), "statistics differ from those of the stored bytes");
    }
    return 0;
}
