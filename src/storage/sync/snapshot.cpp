/*
 * Packs two databases into one compressed byte array and writes such an array back out as two
 * files. The stream holds the magic, the format and both databases in a fixed order, which take()
 * and unpack() must keep in step; unpack() checks all of it before it touches the folder. A
 * database that does not exist travels as an empty array and is removed on the receiving side.
 */
#include "storage/sync/snapshot.h"

#include "platform/file_io.h"
#include "storage/database_backup.h"
#include "storage/zstd_frames.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>

namespace aurvane::snapshot {

namespace {
constexpr quint32 kMagic = 0x41555653; // "AUVS"
// unpack() accepts exactly this number, so a change to the stream's layout needs a new one.
constexpr quint32 kFormat = 1;

const QString &chapterName()
{
    static const QString name = QStringLiteral("data.edb");
    return name;
}
const QString &companionName()
{
    static const QString name = QStringLiteral("写作记录.db");
    return name;
}

Result<QByteArray> onlineCopy(const QString &source, const QString &workFolder, const QString &name)
{
    const QString copy = QDir(workFolder).filePath(QStringLiteral("snapshot-") + name);
    // A copy left by an interrupted run must not be in the way of the new one.
    QFile::remove(copy);
    if (!QFileInfo::exists(source))
        return QByteArray();
    if (const Result<> copied = copyDatabaseOnline(source, copy); !copied)
        return Result<QByteArray>::failure(copied.message());
    QByteArray bytes = readWholeFile(copy);
    QFile::remove(copy);
    return bytes;
}
} // namespace

Result<QByteArray> take(const QString &chapterDatabase, const QString &companionDatabase, const QString &workFolder)
{
    QDir().mkpath(workFolder);
    const Result<QByteArray> chapters = onlineCopy(chapterDatabase, workFolder, chapterName());
    if (!chapters)
        return chapters;
    const Result<QByteArray> companion = onlineCopy(companionDatabase, workFolder, companionName());
    if (!companion)
        return companion;
    QByteArray packed;
    {
        QDataStream out(&packed, QIODevice::WriteOnly);
        // Each QByteArray is written with its length in front, so the two need no separator.
        out << kMagic << kFormat << chapters.value() << companion.value();
    }
    const QByteArray compressed = zstd_frames::compressWhole(packed);
    if (compressed.isEmpty())
        return Result<QByteArray>::failure(QStringLiteral("无法压缩同步快照"));
    return compressed;
}

Result<> unpack(const QByteArray &packed, const QString &folder)
{
    const std::optional<QByteArray> bytes = zstd_frames::decompress(packed);
    const QString damaged = QStringLiteral("同步快照已损坏，无法读取");
    if (!bytes)
        return Result<>::failure(damaged);
    QDataStream in(*bytes);
    quint32 magic = 0;
    quint32 format = 0;
    QByteArray chapters;
    QByteArray companion;
    in >> magic >> format >> chapters >> companion;
    // A truncated stream shows in the status. The magic is tested before the format, so foreign
    // data is reported as damaged and not as coming from a newer program.
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return Result<>::failure(damaged);
    if (format != kFormat)
        return Result<>::failure(QStringLiteral("同步快照来自更新版本的程序，请先升级"));
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (const auto &[name, data] : {std::pair{chapterName(), chapters}, std::pair{companionName(), companion}}) {
        const QString path = dir.filePath(name);
        // These side files belong to the database being replaced; SQLite could apply a leftover
        // log or journal to the new file.
        for (const char *beside : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(beside));
        if (data.isEmpty()) {
            QFile::remove(path);
            continue;
        }
        if (const Result<> written = writeFileAtomically(path, data); !written)
            return written;
    }
    return {};
}

// Hashes the compressed bytes, so a receiver can check a download without unpacking it. 40 hex
// digits are the first 20 of SHA-256's 32 bytes.
QString nameOf(const QByteArray &packed)
{
    return QString::fromLatin1(QCryptographicHash::hash(packed, QCryptographicHash::Sha256).toHex().left(40))
           + QStringLiteral(".snap");
}

} // namespace aurvane::snapshot
