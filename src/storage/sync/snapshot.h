#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace aurvane {

// One consistent moment of the novel as it travels: SQLite online backups of data.edb and
// 写作记录.db packed together and zstd-compressed. The live files never travel: a copy made while the
// program writes would be torn.
namespace snapshot {

// Packs the two databases; `workFolder` holds the intermediate copies for a moment.
Result<QByteArray> take(const QString &chapterDatabase, const QString &companionDatabase, const QString &workFolder);

// Writes a snapshot's two databases into `folder` as data.edb and 写作记录.db (replacing what is there).
Result<> unpack(const QByteArray &packed, const QString &folder);

// The name a snapshot goes by on the server: its content's hash, so a half upload never passes a check.
QString nameOf(const QByteArray &packed);

} // namespace snapshot
} // namespace aurvane
