#pragma once

#include <QByteArray>
#include <QString>

namespace aurvane {

// The one boundary between texts in the widgets (LF line breaks) and texts on disk
// (GB18030 bytes, CR LF line breaks, no byte-order mark, no terminating zero).

// Plain GB18030 conversion, line breaks untouched.
QByteArray encodeGb18030(QStringView text);
QString decodeGb18030(QByteArrayView bytes);

// Widget text to disk bytes: every LF becomes CR LF.
QByteArray toDiskText(QStringView widgetText);
// Disk bytes to widget text: every CR LF becomes LF; bytes that are not GB18030 become U+FFFD.
// `reversible`, when given, says whether toDiskText() of the result gives back exactly these bytes
// (false may also mean only that it was not worth finding out: four-byte forms, broken bytes).
QString fromDiskText(QByteArrayView bytes, bool *reversible = nullptr);

// True when the bytes decode as GB18030 without a replacement character.
bool isValidGb18030(QByteArrayView bytes);

} // namespace aurvane
