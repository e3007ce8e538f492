/*
 * Moves a chapter by rotating contents among the records between two rows, while the record
 * numbers stay put. moveChapter writes a journal, then the texts through ChapterBook, then the
 * identities, whose transaction also empties the journal. Journal rows left by a run that ended in
 * between let settleInterruptedMove compare each record with both possible outcomes and finish or
 * drop the move. Without an open TimeMachine just the texts are rewritten.
 */
#include "storage/shape/chapter_mover.h"

#include "storage/chapter_book.h"
#include "storage/sqlite_statement.h"
#include "storage/time_machine.h"

#include <QCryptographicHash>

namespace aurvane {
namespace {

// Journal and settling must hash the same stored bytes with the same function, or no record would
// match its landing.
QByteArray storedHash(const QByteArray &stored)
{
    return QCryptographicHash::hash(stored, QCryptographicHash::Md5);
}

// Begins no transaction itself: in writeJournal and followTexts it is part of theirs, elsewhere it
// stands alone.
bool clearJournal(CompanionDatabase &db)
{
    return SqliteStatement(db.handle(), "DELETE FROM chapter_moves").run();
}

// One record's journal row: `chapter`, `name` and `hash` are what it holds after the move,
// `wasName` and `wasHash` what it held before, so either outcome can be recognised later.
struct Landing {
    qint64 recno;
    qint64 chapter;
    QString name;
    QByteArray hash;
    QString wasName;
    QByteArray wasHash;
};

bool writeJournal(CompanionDatabase &db, const QList<Landing> &landings)
{
    if (!db.begin())
        return false;
    // Rows of an earlier move go in the same transaction, so the journal describes a single move.
    bool ok = clearJournal(db);
    for (const Landing &landing : landings) {
        SqliteStatement insert(db.handle(), "INSERT INTO chapter_moves (recno, chapter, name, stored_hash, was_name, was_hash)"
                                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, landing.recno);
        insert.bind(2, landing.chapter);
        insert.bind(3, landing.name);
        insert.bindBlob(4, landing.hash);
        insert.bind(5, landing.wasName);
        insert.bindBlob(6, landing.wasHash);
        // After one failure the remaining inserts are no longer stepped, and the rollback below
        // brings the old rows back.
        ok = ok && insert.step() == SQLITE_DONE;
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

// The chapters follow their texts and the journal goes, in one transaction.
bool followTexts(TimeMachine &machine, const QList<qint64> &recnos, const QList<qint64> &ids)
{
    CompanionDatabase &db = machine.database();
    if (!db.begin())
        return false;
    // The order matters: the journal is cleared only once the identities are reassigned, and a
    // rollback restores its rows for another try.
    if (machine.identities().reassign(recnos, ids) && clearJournal(db) && db.commit())
        return true;
    db.rollback();
    return false;
}

} // namespace

MoveOutcome moveChapter(ChapterBook &book, TimeMachine *machine, int from, int to)
{
    const QList<qint64> rows = book.liveRecordIds();
    if (from < 0 || to < 0 || from >= rows.size() || to >= rows.size())
        return {false, QStringLiteral("没有这一章。")};
    if (from == to)
        return {};
    const int low = qMin(from, to);
    const int high = qMax(from, to);
    // Records outside the two rows keep their contents: from 4 to 1 gives low 1, high 4 and the
    // four records of rows 1 to 4.
    const QList<qint64> recnos = rows.mid(low, high - low + 1);
    QList<RecordDatabase::Fields> before;
    if (!book.storedChapters(recnos, &before))
        return {false, QStringLiteral("无法读取章节数据库，章节没有移动。")};
    QList<RecordDatabase::Fields> after = before;
    after.move(from - low, to - low);
    // The rotation carried each recno along with its contents (A B C D, last to first, gives D A B
    // C), so each position gets its own record number back.
    for (qsizetype i = 0; i < recnos.size(); ++i)
        after[i].recno = recnos[i];

    const bool tracked = machine && machine->isOpen();
    QList<qint64> ids;
    if (tracked) {
        QList<qint64> was;
        QList<QByteArray> hashes;
        for (qsizetype i = 0; i < recnos.size(); ++i) {
            was.append(machine->identities().idFor(recnos[i]));
            hashes.append(storedHash(before[i].text));
        }
        // The identities are rotated exactly like `after`, so ids[i] belongs to the text landing
        // on recnos[i].
        ids = was;
        ids.move(from - low, to - low);
        QList<QByteArray> moved = hashes;
        moved.move(from - low, to - low);
        QList<Landing> landings;
        for (qsizetype i = 0; i < recnos.size(); ++i)
            landings.append({recnos[i], ids[i], after[i].name, moved[i], before[i].name, hashes[i]});
        if (!writeJournal(machine->database(), landings))
            return {false, QStringLiteral("无法写入记录文件，章节没有移动。")};
        // The volume the moved chapter opens keeps its place in the list.
        const NovelShapeData shape = machine->shape().read();
        auto opens = [&shape](qint64 recno) {
            for (const Volume &volume : shape.volumes)
                if (volume.firstRecno == recno)
                    return true;
            return false;
        };
        // Done while the identities still match the old rows, since passVolumeOn looks chapters up
        // by record. A volume opened on row 2 then opens at the chapter from row 3; if that one
        // opens a volume itself, or there is no next row, nothing is passed on here.
        if (opens(rows[from]) && from + 1 < rows.size() && !opens(rows[from + 1]))
            machine->shape().passVolumeOn(rows[from], rows[from + 1]);
    }
    if (const Result<> written = book.replaceTexts(after); !written) {
        // A failed write is taken to mean that no text moved, so the journal has nothing to
        // settle.
        if (tracked)
            clearJournal(machine->database());
        return {false, QStringLiteral("章节没有移动：%1").arg(written.message())};
    }
    if (tracked && !followTexts(*machine, recnos, ids)) {
        // The journal stays: the next start finishes the identities' part.
        return {true, QStringLiteral("章节已移动，但记录文件无法更新；下次启动时会补上。")};
    }
    return {true, QString()};
}

void settleInterruptedMove(ChapterBook &book, TimeMachine &machine)
{
    if (!machine.isOpen())
        return;
    QList<Landing> landings;
    {
        // The inner scope finalizes this SELECT before the same table is written below.
        SqliteStatement journal(machine.database().handle(),
                                "SELECT recno, chapter, name, stored_hash, was_name, was_hash FROM chapter_moves");
        while (journal.next())
            landings.append({journal.integer(0), journal.integer(1), journal.text(2), journal.blob(3), journal.text(4),
                             journal.blob(5)});
    }
    if (landings.isEmpty())
        return;
    // data.edb changed in one transaction: it holds all the moved texts or none. Records that read
    // the same both ways (equal chapters) say nothing; the others vote.
    int moved = 0;
    int stayed = 0;
    QList<qint64> recnos;
    QList<qint64> ids;
    for (const Landing &landing : std::as_const(landings)) {
        QList<RecordDatabase::Fields> one;
        // A record that can't be read casts no vote, but its identity still joins the lists, since
        // the reassignment covers the whole move.
        if (book.storedChapters({landing.recno}, &one)) {
            const QByteArray hash = storedHash(one.first().text);
            // With three records, one of them reading the same both ways, a finished move gives
            // moved 3 and stayed 1, an unstarted one 1 and 3.
            moved += one.first().name == landing.name && hash == landing.hash ? 1 : 0;
            stayed += one.first().name == landing.wasName && hash == landing.wasHash ? 1 : 0;
        }
        recnos.append(landing.recno);
        ids.append(landing.chapter);
    }
    // A tie, no votes at all included, leaves the identities as they are and drops the journal.
    if (moved > stayed)
        followTexts(machine, recnos, ids);
    else
        clearJournal(machine.database());
}

} // namespace aurvane
