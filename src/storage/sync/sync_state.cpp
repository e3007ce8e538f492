/*
 * Loads and saves the local sync record, a state.json beside one snapshot file. The caller sets
 * the fields and passes save() the bytes that belong to `base`; load() reads the fields back and
 * drops a base whose file is gone.
 */
#include "storage/sync/sync_state.h"

#include "platform/file_io.h"
#include "platform/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace aurvane {

QString SyncState::folder()
{
    return programPath(QStringLiteral("小说数据/同步"));
}

QString SyncState::baseSnapshotFile() const
{
    return QDir(folder()).filePath(base);
}

SyncState SyncState::load()
{
    SyncState state;
    const QJsonObject object = QJsonDocument::fromJson(readWholeFile(QDir(folder()).filePath(QStringLiteral("state.json")))).object();
    state.deviceId = object.value(QStringLiteral("deviceId")).toString();
    // load() writes nothing, so a new id lasts only once save() has run; until then each load
    // makes another.
    if (state.deviceId.isEmpty())
        state.deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    state.base = object.value(QStringLiteral("base")).toString();
    state.baseParent = object.value(QStringLiteral("baseParent")).toString();
    state.fingerprint = QByteArray::fromHex(object.value(QStringLiteral("fingerprint")).toString().toLatin1());
    // A state without its snapshot cannot serve as a base.
    if (state.base.isEmpty() || !QFileInfo::exists(state.baseSnapshotFile()))
        state.base.clear();
    return state;
}

Result<> SyncState::save(const QByteArray &baseSnapshot) const
{
    // The order matters: the new snapshot is written before state.json names it, and old ones go
    // last. A stop in between leaves the former state.json with its own snapshot still there.
    QDir().mkpath(folder());
    if (const Result<> written = writeFileAtomically(baseSnapshotFile(), baseSnapshot); !written)
        return written;
    const QJsonObject object{{QStringLiteral("deviceId"), deviceId},
                             {QStringLiteral("base"), base},
                             {QStringLiteral("baseParent"), baseParent},
                             {QStringLiteral("fingerprint"), QString::fromLatin1(fingerprint.toHex())}};
    if (const Result<> written = writeFileAtomically(QDir(folder()).filePath(QStringLiteral("state.json")),
                                                     QJsonDocument(object).toJson(QJsonDocument::Indented));
        !written)
        return written;
    // The snapshots of earlier states.
    for (const QString &old : QDir(folder()).entryList({QStringLiteral("*.snap")}, QDir::Files)) {
        // A file that can't be removed is no failure; the next save tries again.
        if (old != base)
            QFile::remove(QDir(folder()).filePath(old));
    }
    return {};
}

} // namespace aurvane
