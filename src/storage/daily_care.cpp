#include "storage/daily_care.h"

#include "storage/chapter_book.h"
#include "storage/database_backup.h"
#include "storage/shape/chapter_mover.h"
#include "storage/time_machine.h"

namespace aurvane {

void reconcileChapterIdentities(ChapterBook &book, TimeMachine &machine)
{
    if (!machine.isOpen())
        return;
    // A move a crash cut short is settled before any record is taken for the chapter on it.
    settleInterruptedMove(book, machine);
    // At start-up no record bears the deleted mark: the rows and the records are the same list.
    const QStringList names = book.fill();
    const QList<qint64> recnos = book.recordIds();
    QList<ChapterIdentities::LiveRecord> records;
    for (qsizetype i = 0; i < recnos.size() && i < names.size(); ++i)
        records.append({recnos[i], names[i]});
    machine.identities().reconcile(records, [&](qint64 recno) {
        const qsizetype row = recnos.indexOf(recno);
        return row >= 0 && book.select(int(row)) ? book.selected().text : QString();
    });
}

DailyCareResult runDailyCare(ChapterBook &book, TimeMachine &machine, int selectedRow, const QDateTime &now)
{
    DailyCareResult result;
    if (machine.isOpen() && machine.firstTimeToday(QStringLiteral("daily-versions"))) {
        for (int row = 0; book.select(row); ++row) {
            const Chapter chapter = book.selected();
            result.versionsTaken += machine.versions().take(book.selectedRecordId(), chapter.name, chapter.text,
                                                            VersionReason::Daily);
        }
        machine.tidy();
    }
    // The writing window's chapter is the selected one between operations.
    book.select(selectedRow);
    if (!hasDatabaseBackupOn(now.date())) {
        const Result<> backup = backUpDatabases(now);
        result.backedUp = backup.ok();
        result.failure = backup.message();
    }
    return result;
}

} // namespace aurvane
