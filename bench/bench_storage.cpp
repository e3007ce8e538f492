// The files the writing session keeps: the auto-save and the exit backup.
#include "bench_report.h"
#include "chapter_text.h"
#include "staged_data.h"
#include "timing.h"

#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#ifdef AURVANE_HAS_STORAGE_AUTO_SAVE
#include "storage/auto_save.h"
#endif
#ifdef AURVANE_HAS_STORAGE_EXIT_BACKUP
#include "storage/exit_backup.h"
#endif

using namespace aurvane;
using namespace aurvane::bench;

namespace {
// Times two writes to a staged program folder: saving one long text again and again, and backing
// up 3,000 chapter files. Each part is compiled in when its AURVANE_HAS_ macro is defined;
// otherwise its metric is reported as missing, so the row is still there. After the runs both look
// at what is on disk, so that a fast run that wrote nothing is not taken for a good figure.
constexpr int kAutoSaveRuns = 21;
constexpr int kBackupRuns = 5;

void benchAutoSave()
{
    const QString metric = QStringLiteral("autosave_1m_ms");
#ifdef AURVANE_HAS_STORAGE_AUTO_SAVE
    StagedProgramDir dir;
    QString text = chapterText(1'000'000, 8);
    AutoSaveFile file;
    std::vector<double> runs;
    for (int i = -1; i < kAutoSaveRuns; ++i) {
        // One more character each time, so no save gets the same bytes as the one before.
        text += u'字';
        // The writing window keeps these bytes as the text changes; a save writes and renames them.
        const QByteArray bytes = toDiskText(text);
        const auto start = Clock::now();
        // The number passed along starts at 1 for the warm-up (i = -1) and rises by one with each
        // save, up to 22.
        const Result<> result = file.save(bytes, quint64(i + 2));
        const double took = elapsedNs(start);
        if (!result.ok())
            return reportMissing(metric, QStringLiteral("ms"), 20, result.message());
        if (i >= 0)
            runs.push_back(took);
    }
    // Only the last save can match, because the text grew before each one.
    if (readWholeFile(paths::autoSaveFile()) != toDiskText(text))
        return reportMissing(metric, QStringLiteral("ms"), 20, QStringLiteral("the auto-save file does not hold the text"));
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 20);
#else
    reportMissing(metric, QStringLiteral("ms"), 20, QStringLiteral("the auto-save is not in the program yet"));
#endif
}

void benchExitBackup()
{
    const QString metric = QStringLiteral("backup_3000_ms");
#ifdef AURVANE_HAS_STORAGE_EXIT_BACKUP
    StagedProgramDir dir;
    const QByteArray chapter = toDiskText(chapterText(3'000, 9));
    for (int n = 1; n <= 3'000; ++n) {
        if (!writeFileAtomically(paths::chapterFile(QStringLiteral("第%1章").arg(n)), chapter))
            return reportMissing(metric, QStringLiteral("ms"), 2000, QStringLiteral("staging the chapter files failed"));
    }
    writeFileAtomically(paths::autoSaveFile(), toDiskText(chapterText(100'000, 10)));
    // A fixed time instead of the present one; the runs get 8:00:00 to 8:00:04, so no two share a
    // time.
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    std::vector<double> runs;
    // No warm-up run is made; all five count.
    for (int i = 0; i < kBackupRuns; ++i) {
        // Every run copies all chapters, as the first exit does: unchanged copies would be skipped.
        QDir(paths::chapterBackupFolder()).removeRecursively();
        const auto start = Clock::now();
        const Result<QString> result = runExitBackup(base.addSecs(i));
        runs.push_back(elapsedNs(start));
        if (!result.ok())
            return reportMissing(metric, QStringLiteral("ms"), 2000, result.message());
    }
    // The folder was emptied before the last run, so the files counted here are the copies of that
    // run alone.
    if (QDir(paths::chapterBackupFolder()).entryList(QDir::Files).size() < 3'000)
        return reportMissing(metric, QStringLiteral("ms"), 2000, QStringLiteral("the chapter files were not copied"));
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 0, QStringLiteral("ms"), 2000);
#else
    reportMissing(metric, QStringLiteral("ms"), 2000, QStringLiteral("the exit backup is not in the program yet"));
#endif
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchAutoSave();
    benchExitBackup();
    return 0;
}
