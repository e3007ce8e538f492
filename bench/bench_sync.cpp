// 云同步 against a real WebDAV server on this machine (rclone): the requests a sync with nothing new
// costs, the time to snapshot and upload a 5,000,000-character novel, and the time to merge two
// snapshots of 1,600 chapters with 50 changed on each side: unpacking the other side's snapshot and the
// shared one, the backup, the merge and writing it into the local databases (the network is the push's).
#include "bench_report.h"
#include "corpus.h"
#include "timing.h"
#include "webdav_server.h"

#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/sync/chapter_merge.h"
#include "storage/sync/novel_tables.h"
#include "storage/sync/local_merge.h"
#include "storage/sync/snapshot.h"
#include "storage/sync/sync_engine.h"
#include "storage/sync/sync_head.h"
#include "storage/sync/sync_state.h"
#include "storage/sync/webdav_transport.h"

#include <QFile>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace aurvane;
using namespace aurvane::bench;

namespace {

constexpr int kChapters = 1'600;
constexpr qint64 kCharacters = 5'000'000;
constexpr int kRuns = 3;

bool createNovel(const QString &programFolder, const QList<QPair<QString, QString>> &novel)
{
    setProgramDirOverride(programFolder);
    QDir().mkpath(programFolder + QStringLiteral("/小说数据"));
    QStringList names;
    for (const auto &chapter : novel)
        names.append(chapter.first);
    if (!RecordDatabase::create(paths::chapterDatabase(), names))
        return false;
    RecordDatabase db;
    if (!db.open(paths::chapterDatabase()))
        return false;
    QList<RecordDatabase::Fields> fields;
    const QList<qint64> recnos = db.recordIds();
    for (qsizetype i = 0; i < novel.size(); ++i)
        fields.append({recnos[i], novel[i].first, encodeGb18030(novel[i].second)});
    return db.writeMany(fields).ok();
}

// Changes `count` chapters from `first` on, every `step`-th one.
void editChapters(const QString &programFolder, int first, int step, int count, const QString &mark)
{
    setProgramDirOverride(programFolder);
    RecordDatabase db;
    if (!db.open(paths::chapterDatabase()))
        return;
    const QList<qint64> recnos = db.recordIds();
    QList<RecordDatabase::Fields> fields;
    for (int i = 0; i < count; ++i) {
        const qint64 recno = recnos.value(first + i * step);
        fields.append({recno, db.readName(recno), db.readText(recno) + encodeGb18030(mark)});
    }
    db.writeMany(fields);
}

double syncMs(const QString &programFolder, SyncTransport &transport, int *requests = nullptr)
{
    setProgramDirOverride(programFolder);
    SyncEngine engine(&transport, QStringLiteral("bench"));
    const Clock::time_point start = Clock::now();
    const Result<SyncReport> report = engine.run();
    const double ms = elapsedNs(start) / 1e6;
    if (!report)
        note(QStringLiteral("sync failed: ") + report.message());
    if (requests && report)
        *requests = report.value().requests;
    return ms;
}

// The other side's newest snapshot, as a sync downloads it (not timed: that is network).
QByteArray newestSnapshot(SyncTransport &transport)
{
    const TransportResult<RemoteFile> head = transport.get(QStringLiteral("head.json"));
    if (!head)
        return {};
    const std::optional<SyncHead> parsed = SyncHead::fromJson(head.value().data);
    if (!parsed)
        return {};
    const TransportResult<RemoteFile> packed = transport.get(QStringLiteral("snapshots/") + parsed->snapshot);
    return packed ? packed.value().data : QByteArray();
}

// What a sync does locally with two snapshots in hand: both unpacked and read, the backup, the merge
// of the chapter lists, writing the result into the program folder's databases.
double mergeMs(const QString &programFolder, const QByteArray &theirs)
{
    setProgramDirOverride(programFolder);
    const Clock::time_point start = Clock::now();
    QTemporaryDir work(programFolder + QStringLiteral("/merge-XXXXXX"));
    QFile baseFile(SyncState::load().baseSnapshotFile());
    if (!baseFile.open(QIODevice::ReadOnly) || !snapshot::unpack(baseFile.readAll(), work.filePath(QStringLiteral("base")))
        || !snapshot::unpack(theirs, work.filePath(QStringLiteral("other")))) {
        note(QStringLiteral("the snapshots did not unpack"));
        return 0;
    }
    IncomingNovel incoming;
    incoming.chapterDatabase = work.filePath(QStringLiteral("other/data.edb"));
    incoming.companionDatabase = work.filePath(QStringLiteral("other/写作记录.db"));
    incoming.baseCompanionDatabase = work.filePath(QStringLiteral("base/写作记录.db"));
    const Result<QList<SyncChapter>> base =
        novel_tables::readChapters(work.filePath(QStringLiteral("base/data.edb")), incoming.baseCompanionDatabase);
    if (base)
        incoming.base = base.value();
    incoming.otherTime = QDateTime::currentDateTimeUtc();
    const Result<LocalMergeOutcome> merged = mergeIntoProgramFolder(incoming);
    const double ms = elapsedNs(start) / 1e6;
    if (!merged)
        note(QStringLiteral("merge failed: ") + merged.message());
    else if (merged.value().merge.fromOther != 50 || merged.value().merge.conflicts.size() != 0)
        note(QStringLiteral("merge took %1 chapters from the other side, %2 conflicts (50 and 0 meant)")
                 .arg(merged.value().merge.fromOther)
                 .arg(merged.value().merge.conflicts.size()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<QPair<QString, QString>> novel = test::corpusNovel(kChapters, kCharacters);
    test::WebDavServer server;
    if (novel.isEmpty() || !server.isRunning()) {
        const QString why = novel.isEmpty() ? QStringLiteral("the corpus is not there") : QStringLiteral("rclone did not start");
        reportMissing(QStringLiteral("sync_noop_requests"), QStringLiteral("requests"), 10, why);
        reportMissing(QStringLiteral("sync_push_5m_ms"), QStringLiteral("ms"), 3000, why);
        reportMissing(QStringLiteral("sync_merge_1600_ms"), QStringLiteral("ms"), 500, why);
        return 0;
    }
    QTemporaryDir home(QCoreApplication::applicationDirPath() + QStringLiteral("/sync-a-XXXXXX"));
    QTemporaryDir laptop(QCoreApplication::applicationDirPath() + QStringLiteral("/sync-b-XXXXXX"));
    if (!createNovel(home.path(), novel) || !createNovel(laptop.path(), {{QString(), QString()}}))
        return 1;
    WebDavTransport transport(syncFolderUrl(QUrl(server.url()), QStringLiteral("/Aurvane/bench/")),
                              test::WebDavServer::user(), test::WebDavServer::password());

    // The first push also gives every chapter its identity; the figure is a push after an edit.
    note(QStringLiteral("first push: %1 ms").arg(syncMs(home.path(), transport), 0, 'f', 0));
    std::vector<double> pushes;
    for (int run = 0; run < kRuns; ++run) {
        editChapters(home.path(), run, 1, 1, QStringLiteral("又改了一句。"));
        pushes.push_back(syncMs(home.path(), transport));
    }
    reportRow(QStringLiteral("sync_push_5m_ms"), median(pushes), 0, QStringLiteral("ms"), 3000);

    note(QStringLiteral("pull into an empty folder: %1 ms").arg(syncMs(laptop.path(), transport), 0, 'f', 0));
    int requests = -1;
    syncMs(laptop.path(), transport, &requests);
    reportRow(QStringLiteral("sync_noop_requests"), requests, 0, QStringLiteral("requests"), 10);

    std::vector<double> merges;
    for (int run = 0; run < kRuns; ++run) {
        const QString mark = QStringLiteral("第%1轮").arg(run);
        editChapters(home.path(), 0, 32, 50, mark + QStringLiteral("家里"));
        editChapters(laptop.path(), 16, 32, 50, mark + QStringLiteral("笔记本"));
        syncMs(home.path(), transport);
        merges.push_back(mergeMs(laptop.path(), newestSnapshot(transport)));
        // The rest of that sync (its push, the shared snapshot remembered), for the next round.
        note(QStringLiteral("the whole sync after it: %1 ms").arg(syncMs(laptop.path(), transport), 0, 'f', 0));
    }
    reportRow(QStringLiteral("sync_merge_1600_ms"), median(merges), 0, QStringLiteral("ms"), 500);

    // The merge of the chapter lists alone, for where the time goes: 50 chapters changed on each side
    // of the novel as it stands now.
    const QList<SyncChapter> shared = novel_tables::readChapters(laptop.path() + QStringLiteral("/小说数据/data.edb"),
                                                                 laptop.path() + QStringLiteral("/小说数据/写作记录.db"))
                                          .value();
    QList<SyncChapter> here = shared;
    QList<SyncChapter> there = shared;
    for (int i = 0; i < 50; ++i) {
        here[8 + i * 32].text += "here";
        there[24 + i * 32].text += "there";
    }
    const Clock::time_point start = Clock::now();
    const ChapterMerge merge = mergeChapters(&shared, here, there, true);
    note(QStringLiteral("merge of the chapter lists alone: %1 ms (%2 chapters)")
             .arg(elapsedNs(start) / 1e6, 0, 'f', 2)
             .arg(merge.chapters.size()));
    setProgramDirOverride({});
    return 0;
}
