#include "platform/text_codec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <optional>

namespace aurvane {
namespace {
constexpr const char *kCodecName = "GB18030";

// Qt converts GB18030 only when it is built with ICU (Debian's Qt is; a Windows Qt may not be).
// Without the converter every chapter would turn into nothing, so such a build stops at the first text.
void requireConverter(const QStringConverter &converter)
{
    if (!converter.isValid())
        qFatal("This Qt has no GB18030 converter (built without ICU): Aurvane cannot read or write its texts");
}

// GB18030 bytes of every BMP code unit, packed as (length << 24 | bytes...) for 1 and 2 byte forms,
// and the 4-byte forms as their raw 32 bits with length 4 kept apart. Built once from the system
// converter, so the two always agree; afterwards encoding a chapter is a table lookup per character
// instead of a converter call per chapter, which matters for a million-character text.
struct EncodeTable {
    std::array<quint32, 65536> bytes{};
    std::array<quint8, 65536> length{};
};

const EncodeTable &encodeTable()
{
    static const std::unique_ptr<EncodeTable> table = [] {
        auto built = std::make_unique<EncodeTable>();
        QString all;
        all.reserve(65536);
        for (int unit = 1; unit < 65536; ++unit) {
            if (unit < 0xD800 || unit > 0xDFFF)
                all.append(QChar(char16_t(unit)));
        }
        QStringEncoder encoder(kCodecName);
        requireConverter(encoder);
        const QByteArray encoded = encoder.encode(all);
        const auto *data = reinterpret_cast<const quint8 *>(encoded.constData());
        qsizetype at = 0;
        for (const QChar ch : std::as_const(all)) {
            const quint8 first = data[at];
            int length = 1;
            if (first >= 0x80)
                length = (at + 1 < encoded.size() && data[at + 1] >= 0x30 && data[at + 1] <= 0x39) ? 4 : 2;
            quint32 packed = 0;
            for (int i = 0; i < length; ++i)
                packed = (packed << 8) | data[at + i];
            built->bytes[ch.unicode()] = packed;
            built->length[ch.unicode()] = quint8(length);
            at += length;
        }
        built->bytes[0] = 0;
        built->length[0] = 1;
        return built;
    }();
    return *table;
}

void appendPacked(char *&out, quint32 packed, int length)
{
    for (int shift = (length - 1) * 8; shift >= 0; shift -= 8)
        *out++ = char((packed >> shift) & 0xff);
}

// Four-byte form of a supplementary code point (U+10000 onwards starts at 90 30 81 30).
void appendSupplementary(char *&out, char32_t codePoint)
{
    quint32 index = codePoint - 0x10000;
    const quint8 b4 = quint8(0x30 + index % 10);
    index /= 10;
    const quint8 b3 = quint8(0x81 + index % 126);
    index /= 126;
    const quint8 b2 = quint8(0x30 + index % 10);
    index /= 10;
    const quint8 b1 = quint8(0x90 + index);
    *out++ = char(b1);
    *out++ = char(b2);
    *out++ = char(b3);
    *out++ = char(b4);
}

QByteArray encode(QStringView text, bool widenLineBreaks)
{
    const EncodeTable &table = encodeTable();
    QByteArray result(text.size() * 4, Qt::Uninitialized);
    char *out = result.data();
    const char16_t *unit = text.utf16();
    const char16_t *end = unit + text.size();
    while (unit != end) {
        const char16_t c = *unit++;
        if (c < 0x80) {
            if (c == u'\n' && widenLineBreaks)
                *out++ = '\r';
            *out++ = char(c);
        } else if (QChar::isHighSurrogate(c) && unit != end && QChar::isLowSurrogate(*unit)) {
            appendSupplementary(out, QChar::surrogateToUcs4(c, *unit++));
        } else if (QChar::isSurrogate(c)) {
            *out++ = '?'; // an unpaired surrogate is no character at all
        } else {
            appendPacked(out, table.bytes[c], table.length[c]);
        }
    }
    result.truncate(out - result.constData());
    return result;
}

// The character of every two-byte GB18030 form, indexed by lead << 8 | trail; 0 where the converter
// gives no single character (and for every pair that is no two-byte form). Built once from the
// system converter like the encode table; text with anything else (four-byte forms, broken bytes)
// goes through the converter.
struct DecodeTable {
    std::array<char16_t, 65536> units{};
};

const DecodeTable &decodeTable()
{
    static const std::unique_ptr<DecodeTable> table = [] {
        auto built = std::make_unique<DecodeTable>();
        const EncodeTable &encodes = encodeTable();
        // Each pair on a line of its own, so a pair the converter rejects cannot shift the others.
        QByteArray probe;
        probe.reserve(126 * 191 * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                probe.append(char(lead)).append(char(trail)).append('\n');
            }
        }
        QStringDecoder decoder(kCodecName);
        requireConverter(decoder);
        const QString decoded = decoder.decode(probe);
        const QList<QStringView> lines = QStringView(decoded).split(u'\n');
        qsizetype line = 0;
        if (lines.size() != 126 * 190 + 1)
            return built; // an unexpected converter: every non-ASCII text takes the converter path
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const QStringView unit = lines.at(line++);
                // Only pairs the encoder gives back: a text decoded by table then encodes to its bytes.
                if (unit.size() == 1 && unit.at(0) != QChar::ReplacementCharacter && !unit.at(0).isSurrogate()
                    && encodes.length[unit.at(0).unicode()] == 2
                    && encodes.bytes[unit.at(0).unicode()] == quint32(lead << 8 | trail))
                    built->units[lead << 8 | trail] = unit.at(0).unicode();
            }
        }
        return built;
    }();
    return *table;
}

// ASCII and two-byte forms by table, CR LF narrowed on request; nothing when the bytes hold
// anything the table does not cover. `loneBreak` tells of a CR or LF that is not half of a CR LF.
std::optional<QString> decodeByTable(QByteArrayView bytes, bool narrowLineBreaks, bool *loneBreak = nullptr)
{
    bool lone = false;
    const auto &units = decodeTable().units;
    QString result(bytes.size(), Qt::Uninitialized);
    auto *const begin = reinterpret_cast<char16_t *>(result.data());
    char16_t *out = begin;
    const auto *in = reinterpret_cast<const quint8 *>(bytes.data());
    const auto *const end = in + bytes.size();
    while (in != end) {
        const quint8 lead = *in;
        if (lead < 0x80) {
            ++in;
            if (lead == '\r' && in != end && *in == '\n') {
                if (!narrowLineBreaks)
                    *out++ = u'\r';
                *out++ = u'\n';
                ++in;
                continue;
            }
            lone |= lead == '\r' || lead == '\n';
            *out++ = lead;
            continue;
        }
        if (end - in < 2)
            return std::nullopt;
        const char16_t unit = units[lead << 8 | in[1]];
        if (!unit)
            return std::nullopt;
        *out++ = unit;
        in += 2;
    }
    result.truncate(out - begin);
    if (loneBreak)
        *loneBreak = lone;
    return result;
}

// The decoder keeps a character cut off at the end of the bytes as pending input and drops it
// without a trace. A line feed is never part of a multi-byte character, so one appended behind such a
// tail turns it into a replacement character; the line feed itself is taken off again.
QString decodeWhole(QByteArrayView bytes, bool *hadError)
{
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QString text;
    if (bytes.isEmpty() || uchar(bytes.back()) < 0x30) {
        text = decoder.decode(bytes);
    } else {
        QByteArray closed;
        closed.reserve(bytes.size() + 1);
        closed.append(bytes.data(), bytes.size()).append('\n');
        text = decoder.decode(closed);
        text.chop(1);
    }
    if (hadError)
        *hadError = decoder.hasError();
    return text;
}
} // namespace

QByteArray encodeGb18030(QStringView text)
{
    return encode(text, false);
}

QString decodeGb18030(QByteArrayView bytes)
{
    if (std::optional<QString> text = decodeByTable(bytes, false))
        return *std::move(text);
    return decodeWhole(bytes, nullptr);
}

QByteArray toDiskText(QStringView widgetText)
{
    // Room for CR LF: the reserve in encode() is four bytes a unit, ample for "\n" -> "\r\n".
    return encode(widgetText, true);
}

QString fromDiskText(QByteArrayView bytes, bool *reversible)
{
    bool loneBreak = false;
    if (std::optional<QString> text = decodeByTable(bytes, true, &loneBreak)) {
        if (reversible)
            *reversible = !loneBreak;
        return *std::move(text);
    }
    if (reversible)
        *reversible = false;
    if (!bytes.contains("\r\n"))
        return decodeWhole(bytes, nullptr);
    QByteArray narrowed = bytes.toByteArray();
    narrowed.replace("\r\n", "\n");
    return decodeWhole(narrowed, nullptr);
}

bool isValidGb18030(QByteArrayView bytes)
{
    bool hadError = false;
    const QString text = decodeWhole(bytes, &hadError);
    return !hadError && !text.contains(QChar::ReplacementCharacter);
}

} // namespace aurvane
