#include "storage/daily_care.h"

#include "storage/chapter_book.h"
#include "storage/database_backup.h"
#include "storage/time_machine.h"

namespace aurvane {

void reconcileChapterIdentities(ChapterBook &book, TimeMachine &machine)
{
    if (!machine.isOpen())
        return;
    const QStringList names = book.names();
    const QList<qint64> recnos = book.recordIds();
    QList<ChapterIdentities::LiveRecord> records;
    for (qsizetype i = 0; i < recnos.size() && i < names.size(); ++i)
        records.append({recnos[i], names[i]});
    machine.identities().reconcile(records, [&book](qint64 recno) {
        for (int n = 1; book.lookupLive(n); ++n) {
            if (book.currentRecordId() == recno)
                return book.currentText();
        }
        return QString();
    });
    book.lookupLive(1);
}

DailyCareResult runDailyCare(ChapterBook &book, TimeMachine &machine, int selectedLive, const QDateTime &now)
{
    DailyCareResult result;
    if (machine.isOpen() && machine.firstTimeToday(QStringLiteral("daily-versions"))) {
        for (int n = 1; book.lookupLive(n); ++n) {
            result.versionsTaken += machine.versions().take(book.currentRecordId(), book.currentName(),
                                                            book.currentText(), VersionReason::Daily);
        }
        machine.tidy();
    }
    // The cursor stands on the selected chapter between operations.
    book.lookupLive(selectedLive);
    if (!hasDatabaseBackupOn(now.date())) {
        const DatabaseBackupResult backup = backUpDatabases(now);
        result.backedUp = backup.ok;
        result.failures = backup.failures;
    }
    return result;
}

} // namespace aurvane
