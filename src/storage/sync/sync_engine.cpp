/*
 * Runs a sync in rounds: read head.json, merge the snapshot it names if that is not the last
 * shared one, upload a snapshot of the local databases, then name it in a new head.json. The head
 * is written last, so it does not point at a snapshot whose size has not been confirmed. SyncState
 * carries the shared snapshot's name, its parent and the local fingerprint from one run to the
 * next, and these decide whether there is anything to pull or push. A round that loses the head to
 * another computer starts over and merges that computer's work first.
 */
#include "storage/sync/sync_engine.h"

#include "storage/data_paths.h"
#include "storage/sync/local_novel.h"
#include "storage/sync/novel_tables.h"
#include "storage/sync/snapshot.h"
#include "storage/sync/sync_lease.h"
#include "storage/sync/sync_head.h"
#include "storage/sync/sync_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace aurvane {

namespace {

const QString kHeadFile = QStringLiteral("head.json");
const QString kSnapshotFolder = QStringLiteral("snapshots");

// The separator is always a slash, as this is a path on the server and not on the local disk.
QString snapshotPath(const QString &name)
{
    return kSnapshotFolder + u'/' + name;
}

// One snapshot's databases, unpacked into a folder of their own.
struct Unpacked {
    QString chapterDatabase;
    QString companionDatabase;
};

// The file names here must match those snapshot::unpack() writes.
Result<Unpacked> unpackInto(const QByteArray &packed, const QString &folder)
{
    if (const Result<> unpacked = snapshot::unpack(packed, folder); !unpacked)
        return Result<Unpacked>::failure(unpacked.message());
    return Unpacked{QDir(folder).filePath(QStringLiteral("data.edb")), QDir(folder).filePath(QStringLiteral("写作记录.db"))};
}

QString transportFailure(const TransportError &error)
{
    return error.message;
}

} // namespace

// Pulling and pushing are reported independently, so one sync can give both lines; the closing
// line appears only when neither happened.
QStringList SyncReport::lines() const
{
    QStringList out;
    for (const QString &device : othersWriting)
        out << otherComputerWritingText(device);
    if (pulled) {
        out << QStringLiteral("取回另一台电脑的修改：%1 章").arg(chaptersFromOther);
        if (chaptersRemoved > 0)
            out << QStringLiteral("另一台电脑删除的 %1 章已放入回收站").arg(chaptersRemoved);
        if (versionsFromOther > 0)
            out << QStringLiteral("取回历史版本：%1 个").arg(versionsFromOther);
    }
    for (const QString &name : conflicts)
        out << QStringLiteral("两台电脑都改了“%1”：保留本机的文字，另一台电脑的文字在历史版本里（另一台电脑）").arg(name);
    if (pushed)
        out << QStringLiteral("已上传快照 %1").arg(sequence);
    if (!pulled && !pushed)
        out << QStringLiteral("已同步：没有新的修改");
    return out;
}

SyncEngine::SyncEngine(SyncTransport *transport, QString deviceName, WallClock clock)
    : m_transport(transport)
    , m_deviceName(std::move(deviceName))
    , m_clock(std::move(clock))
{
}

// A round ends in a return, or in a continue when the head was lost. The state is saved only at
// the two ends that moved the base, after a pull with nothing to send and after a push. If an
// upload fails after a merge, the merged text stays here while the saved base is still the old
// one, so the next run compares with that old base again.
Result<SyncReport> SyncEngine::run(Mode mode)
{
    using Outcome = Result<SyncReport>;
    const QString chapterDatabase = paths::chapterDatabase();
    const QString companionDatabase = paths::companionDatabase();
    // Checked up front because the snapshot code treats a missing database as an empty one and
    // would pack it without complaint.
    if (!QFileInfo::exists(chapterDatabase))
        return Outcome::failure(QStringLiteral("没有找到章节数据库“%1”").arg(QDir::toNativeSeparators(chapterDatabase)));
    SyncState state = SyncState::load();
    QDir().mkpath(SyncState::folder());
    SyncReport report;
    // The transport's counter is not reset here, so the report gives the difference: 12 before and
    // 19 after makes 7.
    const int requestsBefore = m_transport->requestCount();
    // Someone writing over there is worth a word; the sync goes on all the same.
    if (const TransportResult<QStringList> others = SyncLease(m_transport, state.deviceId, m_deviceName).othersWriting(); others)
        report.othersWriting = others.value();
    // Only the first merge of a run asks for a backup; one made in a later round would hold an
    // already merged novel.
    bool backedUp = false;
    QByteArray mergedBase; // the snapshot merged in an earlier round, not yet saved as the base

    for (int round = 0; round < kRounds; ++round) {
        // Lives for one round and is deleted with its contents at the end of it, which is why a
        // merged base is carried over as bytes and not as a path.
        QTemporaryDir work(QDir(SyncState::folder()).filePath(QStringLiteral("work-XXXXXX")));
        if (!work.isValid())
            return Outcome::failure(QStringLiteral("无法在“%1”建立临时文件夹").arg(SyncState::folder()));

        // 1. What the server holds now.
        std::optional<SyncHead> head;
        QString headTag;
        if (const TransportResult<RemoteFile> got = m_transport->get(kHeadFile); got) {
            head = SyncHead::fromJson(got.value().data);
            if (!head)
                return Outcome::failure(QStringLiteral("同步文件夹里的 head.json 无法识别（可能来自更新版本的程序）"));
            // This tag belongs to the content just read. It goes along with the write at the end,
            // so that a head changed in between can be noticed.
            headTag = got.value().etag;
        } else if (got.error().kind != TransportError::NotFound) {
            // Only NotFound means that nobody has synced yet. Going on after another error would
            // treat an existing folder as a new one.
            return Outcome::failure(transportFailure(got.error()));
        }

        // The running program keeps the identities itself; only a sync on closed files settles them.
        LocalNovel local(chapterDatabase, companionDatabase, m_clock, m_count);
        if (mode == Mode::Full) {
            if (const Result<> opened = local.open(); !opened)
                return Outcome::failure(opened.message());
        }
        Result<QByteArray> localPrint = novel_tables::fingerprint(chapterDatabase, companionDatabase);
        if (!localPrint)
            return Outcome::failure(localPrint.message());
        // An empty base means this computer has never synced, which counts as a change whatever
        // the fingerprint says.
        const bool changedHere = state.base.isEmpty() || localPrint.value() != state.fingerprint;

        if (head && head->snapshot == state.base && !changedHere) {
            report.sequence = head->sequence;
            report.requests = m_transport->requestCount() - requestsBefore;
            return report;
        }

        // Past this point PushOnly has either no head or one that names our base, so it cannot
        // reach the merge below.
        if (mode == Mode::PushOnly && head && head->snapshot != state.base)
            return Outcome::failure(QStringLiteral("另一台电脑有新的修改，下次启动时合并"));

        // 2. The other side's changes, merged by chapter against the last snapshot both shared.
        if (head && head->snapshot != state.base) {
            const TransportResult<RemoteFile> remote = m_transport->get(snapshotPath(head->snapshot));
            if (!remote)
                return Outcome::failure(transportFailure(remote.error()));
            // The name is the hash of the content, so a download that was cut short or altered
            // gives another name and stops here, before anything is unpacked.
            if (snapshot::nameOf(remote.value().data) != head->snapshot)
                return Outcome::failure(QStringLiteral("下载的同步快照不完整，请稍后再试"));
            const Result<Unpacked> theirs = unpackInto(remote.value().data, work.filePath(QStringLiteral("other")));
            if (!theirs)
                return Outcome::failure(theirs.message());

            // The shared base: our last snapshot, or the one it was made from when another computer's
            // head replaced ours on a server that ignores If-Match.
            IncomingNovel incoming;
            incoming.chapterDatabase = theirs.value().chapterDatabase;
            incoming.companionDatabase = theirs.value().companionDatabase;
            incoming.neverSynced = state.base.isEmpty();
            incoming.otherTime = head->time;
            incoming.backUpFirst = !backedUp;
            incoming.settleIdentities = mode != Mode::Live;
            if (!state.base.isEmpty()) {
                // Suppose we pushed B, made from A, and the head now remembers A but not B: A is
                // then the last snapshot both sides had. If the head remembers neither, our own
                // base is used.
                const QString baseName =
                    head->remembers(state.base) || !head->remembers(state.baseParent) ? state.base : state.baseParent;
                QByteArray baseBytes;
                // After a merge in an earlier round, the file on disk is still the base of the
                // last saved state, so the bytes kept in memory must be used. The older parent is
                // not kept here and has to be fetched.
                if (baseName == state.base && !mergedBase.isEmpty()) {
                    baseBytes = mergedBase;
                } else if (baseName == state.base) {
                    QFile file(state.baseSnapshotFile());
                    if (file.open(QIODevice::ReadOnly))
                        baseBytes = file.readAll();
                } else if (const TransportResult<RemoteFile> older = m_transport->get(snapshotPath(baseName)); older) {
                    baseBytes = older.value().data;
                }
                // A base that cannot be read, fetched or unpacked does not stop the sync; the
                // merge then runs with an empty base list.
                if (!baseBytes.isEmpty()) {
                    const Result<Unpacked> shared = unpackInto(baseBytes, work.filePath(QStringLiteral("base")));
                    if (shared) {
                        const Result<QList<SyncChapter>> sharedChapters =
                            novel_tables::readChapters(shared.value().chapterDatabase, shared.value().companionDatabase);
                        // Both base fields are set together, so the chapters and the companion
                        // database come from the same snapshot.
                        if (sharedChapters) {
                            incoming.base = sharedChapters.value();
                            incoming.baseCompanionDatabase = shared.value().companionDatabase;
                        }
                    }
                }
            }
            local.close(); // the merge opens the databases itself, perhaps on another thread
            // Once set, the step is used in whichever mode gets here; otherwise the merge runs
            // directly on this thread.
            const Result<LocalMergeOutcome> merged =
                m_mergeStep ? m_mergeStep(incoming) : mergeIntoProgramFolder(incoming, m_clock, m_count);
            if (!merged)
                return Outcome::failure(merged.message());
            backedUp = true;
            const ChapterMerge &merge = merged.value().merge;
            report.pulled = true;
            // The figures add up over the rounds, since each round may merge another head.
            report.chaptersFromOther += merge.fromOther;
            // A removed chapter with neither name nor text is not counted: three removed, one of
            // them blank, adds 2.
            for (const SyncChapter &chapter : merge.removed)
                report.chaptersRemoved += chapter.text.isEmpty() && chapter.name.isEmpty() ? 0 : 1;
            report.versionsFromOther += merged.value().versionsFromOther;
            for (const SyncChapter &chapter : merge.conflicts)
                report.conflicts.append(chapter.name);

            // Merged: the other side's snapshot is what both now share, for a next round too.
            state.base = head->snapshot;
            // Kept beside the base because the choice of the shared snapshot in a later round or
            // run may need it.
            state.baseParent = head->parent;
            mergedBase = remote.value().data;
            // Nothing of ours the other side lacks: nothing to send.
            localPrint = novel_tables::fingerprint(chapterDatabase, companionDatabase);
            const Result<QByteArray> theirPrint =
                novel_tables::fingerprint(theirs.value().chapterDatabase, theirs.value().companionDatabase);
            // Equal prints end the sync as a pull alone. If either print could not be made, the
            // sync goes on and uploads.
            if (localPrint && theirPrint && localPrint.value() == theirPrint.value()) {
                state.fingerprint = localPrint.value();
                // Stores the downloaded bytes as the base, because they are what the head names; a
                // local repack could have another hash.
                if (const Result<> saved = state.save(remote.value().data); !saved)
                    return Outcome::failure(saved.message());
                report.sequence = head->sequence;
                report.requests = m_transport->requestCount() - requestsBefore;
                return report;
            }
        }
        // The merge branch has already closed it; this is for the rounds that skipped the merge.
        // The copies below are taken with our own handles closed.
        local.close();

        // 3. Our snapshot: uploaded whole under its hash, checked, and only then named in head.json.
        const Result<QByteArray> packed = snapshot::take(chapterDatabase, companionDatabase, work.path());
        if (!packed)
            return Outcome::failure(packed.message());
        const QString name = snapshot::nameOf(packed.value());
        // The first snapshot needs its folders first: a server may refuse a big upload to a missing folder
        // by closing the connection before the answer could say why.
        if (!head) {
            if (const TransportResult<> made = m_transport->makeFolder(kSnapshotFolder); !made)
                return Outcome::failure(transportFailure(made.error()));
        }
        TransportResult<QString> sent = m_transport->put(snapshotPath(name), packed.value());
        // A head can exist while the snapshot folder does not, so the folder is made now and the
        // upload tried once more. A second failure ends the sync.
        if (!sent && sent.error().kind == TransportError::NotFound) {
            if (const TransportResult<> made = m_transport->makeFolder(kSnapshotFolder); !made)
                return Outcome::failure(transportFailure(made.error()));
            sent = m_transport->put(snapshotPath(name), packed.value());
        }
        if (!sent)
            return Outcome::failure(transportFailure(sent.error()));
        // The size is asked of the server because a put that reports success may still have stored
        // only part of the data.
        const TransportResult<qint64> arrived = m_transport->sizeOf(snapshotPath(name));
        if (!arrived)
            return Outcome::failure(transportFailure(arrived.error()));
        if (arrived.value() != packed.value().size())
            return Outcome::failure(QStringLiteral("同步快照没有完整上传（%1 / %2 字节），请稍后再试")
                                        .arg(arrived.value())
                                        .arg(packed.value().size()));

        // Continues from the head read in this round, or from a default one on the first sync.
        const SyncHead next = (head ? *head : SyncHead()).next(name, m_deviceName, state.deviceId, m_clock());
        const QByteArray json = next.toJson();
        // Carries the tag from the start of the round, so a server that honours it refuses the
        // write if the head has changed since then.
        const TransportResult<QString> written = m_transport->put(kHeadFile, json, head ? headTag : QString());
        if (!written) {
            if (written.error().kind == TransportError::PreconditionFailed)
                continue; // another computer won the race: fetch its head, merge, try again
            return Outcome::failure(transportFailure(written.error()));
        }
        // Some servers ignore If-Match: what is there now must be what we wrote.
        const TransportResult<RemoteFile> readBack = m_transport->get(kHeadFile);
        if (!readBack)
            return Outcome::failure(transportFailure(readBack.error()));
        // The bytes are compared whole. Any difference means someone else's head is there, and the
        // next round fetches and merges it.
        if (readBack.value().data != json)
            continue;

        // Only the last snapshots are kept: those that just fell off the list go. (A listing would also
        // catch another computer's snapshot on its way up, before its head names it.)
        if (head) {
            // If the old history held A, B and C and the new head remembers B, C and D, only A is
            // removed. This waits until the new head has been read back, and a removal that fails
            // does not fail the sync.
            for (const SyncHead::Entry &entry : std::as_const(head->history)) {
                if (!next.remembers(entry.snapshot))
                    m_transport->remove(snapshotPath(entry.snapshot));
            }
        }
        // From here on our own upload is the shared snapshot, and the one it was built on is its
        // parent.
        state.base = name;
        state.baseParent = next.parent;
        const Result<QByteArray> pushedPrint = novel_tables::fingerprint(chapterDatabase, companionDatabase);
        // The push has already happened, so a print that cannot be made is stored as empty and not
        // reported as a failure.
        state.fingerprint = pushedPrint ? pushedPrint.value() : QByteArray();
        // Keeps the uploaded bytes on disk, so the next merge can read its base without a
        // download.
        if (const Result<> saved = state.save(packed.value()); !saved)
            return Outcome::failure(saved.message());
        report.pushed = true;
        report.sequence = next.sequence;
        report.requests = m_transport->requestCount() - requestsBefore;
        return report;
    }
    // Reached only when each of the kRounds rounds lost the head; other failures have returned
    // with their own message.
    return Outcome::failure(QStringLiteral("其他电脑一直在同步，请稍后再试"));
}

} // namespace aurvane
