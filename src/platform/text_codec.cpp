#include "platform/text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace aurvane {
namespace {
constexpr const char *kAnsiName = "GB18030";
}

QByteArray encodeAnsi(QStringView text)
{
    QStringEncoder encoder(kAnsiName);
    return encoder.encode(text);
}

QString decodeAnsi(QByteArrayView bytes)
{
    QStringDecoder decoder(kAnsiName);
    return decoder.decode(bytes);
}

QByteArray toDiskText(QStringView widgetText)
{
    // GB18030 never uses 0x0A inside a multi-byte character, so the bytes can be widened after encoding.
    QByteArray bytes = encodeAnsi(widgetText);
    if (bytes.contains('\n'))
        bytes.replace("\n", "\r\n");
    return bytes;
}

QString fromDiskText(QByteArrayView bytes)
{
    if (!bytes.contains("\r\n"))
        return decodeAnsi(bytes);
    QByteArray narrowed = bytes.toByteArray();
    narrowed.replace("\r\n", "\n");
    return decodeAnsi(narrowed);
}

bool isValidAnsi(QByteArrayView bytes)
{
    QStringDecoder decoder(kAnsiName, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

} // namespace aurvane
