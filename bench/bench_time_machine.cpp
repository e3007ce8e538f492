// The time machine: taking a version, opening 历史版本, and the size of 写作记录.db after 100 days.
#include "bench_report.h"
#include "chapter_text.h"
#include "staged_data.h"
#include "timing.h"

#include "platform/gui/font_fallback.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"
#include "writer/history_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>

#include <sqlite3.h>

using namespace aurvane;
using namespace aurvane::bench;

namespace {
constexpr int kTakeRuns = 41;
constexpr int kOpenRuns = 11;

void benchVersionTake()
{
    const QString metric = QStringLiteral("version_take_10k_ms");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("ms"), 3, QStringLiteral("staging the database failed"));
    TimeMachine machine;
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("ms"), 3, machine.takeMessage());
    QString text = chapterText(10'000, 3);
    std::vector<double> runs;
    for (int i = -1; i < kTakeRuns; ++i) {
        // A sentence typed in the middle since the last version: the usual change between two.
        text.insert(5'000, QStringLiteral("又写了一句。"));
        const auto start = bench::Clock::now();
        const bool stored = machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::StillChanging);
        const double took = elapsedNs(start);
        if (!stored)
            return reportMissing(metric, QStringLiteral("ms"), 3, QStringLiteral("no version was stored"));
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 2, QStringLiteral("ms"), 3);
}

// Until the version list has painted for the first time.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void benchHistoryOpen()
{
    const QString metric = QStringLiteral("history_open_1000_ms");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("staging the database failed"));
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    TimeMachine machine([&now] { return now; });
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("ms"), 150, machine.takeMessage());
    QString text = chapterText(10'000, 4);
    for (int i = 0; i < 1000; ++i) {
        now = now.addSecs(300);
        text.insert((i * 37) % text.size(), QStringLiteral("改"));
        machine.versions().take(1, QStringLiteral("第一章"), text, VersionReason::StillChanging);
    }
    if (machine.versions().versions(1).size() != 1000)
        return reportMissing(metric, QStringLiteral("ms"), 150, QStringLiteral("the versions were not stored"));
    std::vector<double> runs;
    for (int i = -1; i < kOpenRuns; ++i) {
        FirstPaint paint;
        const auto start = bench::Clock::now();
        auto *window = new HistoryWindow(&machine, 1, text);
        window->findChild<QListWidget *>(QStringLiteral("版本列表"))->viewport()->installEventFilter(&paint);
        window->show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double took = elapsedNs(start);
        delete window;
        runUntilIdle();
        if (i >= 0)
            runs.push_back(took);
    }
    note(QStringLiteral("%1: %2 runs").arg(metric).arg(runs.size()));
    reportRow(metric, median(runs) / 1e6, 1, QStringLiteral("ms"), 150);
}

// 100 days of writing: two new chapters of 3,000 characters a day, typed in two hours with a version
// every five minutes and one on leaving; each chapter edited again on three later days (half an
// hour, a sentence rewritten every five minutes); each day's first start thins the versions.
void benchHundredDays()
{
    const QString metric = QStringLiteral("history_100_days_mb");
    StagedProgramDir dir;
    if (!createChapterDatabase(dir.path(), chapterList(1, {}, 0)))
        return reportMissing(metric, QStringLiteral("MB"), 20, QStringLiteral("staging the database failed"));
    QDateTime now(QDate(2026, 1, 1), QTime(8, 0));
    TimeMachine machine([&now] { return now; });
    if (!machine.open())
        return reportMissing(metric, QStringLiteral("MB"), 20, machine.takeMessage());
    QHash<qint64, QString> texts;
    qint64 versions = 0;
    const auto take = [&](qint64 chapter, VersionReason reason) {
        versions += machine.versions().take(chapter, QStringLiteral("第%1章").arg(chapter), texts[chapter], reason);
    };
    const auto edit = [&](qint64 chapter, int step) {
        QString &text = texts[chapter];
        const qsizetype at = (step * 431 + chapter * 97) % (text.size() - 40);
        text.replace(at, 20, chapterText(24, quint32(chapter * 1000 + step)).mid(4));
    };
    for (int day = 0; day < 100; ++day) {
        const QDateTime morning = QDateTime(QDate(2026, 1, 1).addDays(day), QTime(8, 0));
        now = morning;
        machine.tidy();
        // Chapters written on days day-1, day-3 and day-7 are edited again today.
        for (const int back : {1, 3, 7}) {
            for (int k = 1; k <= 2 && day - back >= 0; ++k) {
                const qint64 chapter = (day - back) * 2 + k;
                for (int step = 0; step < 6; ++step) {
                    now = now.addSecs(300);
                    edit(chapter, step + back * 10);
                    take(chapter, VersionReason::StillChanging);
                }
                take(chapter, VersionReason::LeftChapter);
            }
        }
        for (int k = 1; k <= 2; ++k) {
            const qint64 chapter = day * 2 + k;
            const QString full = chapterText(3'000, quint32(chapter));
            for (int step = 1; step <= 24; ++step) {
                now = now.addSecs(300);
                texts[chapter] = full.left(125 * step);
                take(chapter, VersionReason::StillChanging);
            }
            take(chapter, VersionReason::LeftChapter);
        }
    }
    now = now.addDays(1);
    machine.tidy();
    sqlite3_exec(machine.database().handle(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    const double bytes = double(QFileInfo(paths::companionDatabase()).size());
    qint64 novel = 0;
    for (const QString &text : std::as_const(texts))
        novel += text.size() * 2;
    note(QStringLiteral("%1: %2 versions taken, %3 kept; the novel is %4 MB")
             .arg(metric)
             .arg(versions)
             .arg([&] {
                 qint64 kept = 0;
                 for (qint64 chapter = 1; chapter <= 200; ++chapter)
                     kept += machine.versions().versions(chapter).size();
                 return kept;
             }())
             .arg(double(novel) / 1e6, 0, 'f', 2));
    reportRow(metric, bytes / 1e6, 2, QStringLiteral("MB"), 20);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontFallbacks();
    benchVersionTake();
    benchHistoryOpen();
    benchHundredDays();
    return 0;
}
