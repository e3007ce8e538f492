// The text codec on arbitrary bytes and arbitrary UTF-16: no crash, and the round trips hold.
#include "platform/text_codec.h"

#include <QStringEncoder>

#include <cstdint>
#include <cstdlib>

using namespace aurvane;

namespace {
void check(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_text_codec: %s\n", what);
        abort();
    }
}

bool hasLoneLineFeed(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return true;
    return false;
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Bytes from disk: decoding never loses a byte silently; a valid text comes back byte for byte.
    const QString text = fromDiskText(bytes);
    const bool valid = isValidGb18030(bytes);
    if (!valid)
        check(text.contains(QChar::ReplacementCharacter), "invalid bytes decoded without a replacement character");
    if (valid && !hasLoneLineFeed(bytes))
        check(toDiskText(text) == bytes, "valid disk text does not survive a round trip");
    if (valid)
        check(encodeGb18030(decodeGb18030(bytes)) == bytes, "valid bytes do not survive decode and encode");

    // The same bytes as a widget text (UTF-16): the table encoder agrees with the system converter
    // and decoding gives the text back.
    const QString widget = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const QByteArray encoded = encodeGb18030(widget);
    if (!hasLoneSurrogate(widget)) {
        QStringEncoder system("GB18030");
        check(encoded == system.encode(widget), "table encoder differs from the system converter");
        check(decodeGb18030(encoded) == widget, "encoded widget text does not decode to itself");
        check(fromDiskText(toDiskText(widget)) == widget || widget.contains(u'\r'),
              "widget text does not survive a disk round trip");
    }
    return 0;
}
