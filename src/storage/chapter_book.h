#pragma once

#include "platform/record_database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace aurvane {

// One chapter as the writing window shows it.
struct Chapter {
    QString name;
    QString text; // widget form (LF line breaks)
    // The record's bytes when toDiskText(text) gives exactly them back, so that the window need not
    // encode the text again; empty otherwise.
    QByteArray stored;
};

// The chapter database behind the writing window's chapter list: one record per chapter holding the
// name ("姓名", as typed) and the text ("学号", GB18030 bytes with CR LF, leading spaces removed).
// Chapters are counted as the list shows them: live chapters only, the first is row 0. One chapter is
// the selected one; the operations below are what the author does to the book, and every move away
// from the selected chapter (select, append, removeAndSelect, compact) passes through this class.
class ChapterBook
{
public:
    // Opens the database; records still marked deleted by a run that ended early are removed at once,
    // so the chapter list always matches the live records.
    // A failure says in Chinese which file failed and why; nothing on disk has changed then.
    Result<> open(const QString &path);
    bool isOpen() const { return m_db.isOpen(); }
    // Closes the database (at the end of the run); nothing is written.
    void close() { m_db.close(); }

    // The names of every chapter in order, for the chapter list. Nothing is selected afterwards.
    QStringList fill();
    // After another connection rewrote the records (a sync's merge): the records read again and the
    // live chapters' names in order, for the chapter list. Nothing is selected afterwards.
    QStringList reloadLiveNames();

    // The author picks the chapter in `row`: it becomes the selected one. False when there is none
    // (nothing is selected then).
    bool select(int row);
    // The selected chapter as stored, read on demand; empty when none is selected.
    Chapter selected() const;
    // The selected chapter's recno, which the time machine maps to a chapter identity; 0 when none.
    qint64 selectedRecordId() const { return m_db.recordId(); }
    // The chapter with this recno as stored, whichever is selected; empty when there is none.
    Chapter chapter(qint64 recno) const;
    // Every record's recno in record order, for the chapter list's rows.
    QList<qint64> recordIds() const { return m_db.recordIds(); }
    // The live records' recnos in record order: the recno of each row of the chapter list.
    QList<qint64> liveRecordIds() const { return m_db.liveRecordIds(); }

    // Writes the selected chapter: the name unchanged, the text as stored (GB18030, CR LF, its leading
    // spaces already removed).
    bool update(const QString &name, QByteArrayView storedText);
    // The same from the text as the box holds it (LF line breaks, leading spaces still there).
    bool update(const QString &name, const QString &text);
    // Writes the chapter with this recno, whichever is selected; false when there is none.
    bool update(qint64 recno, const QString &name, QByteArrayView storedText);

    // Several chapters by recno, as stored (the text in its bytes); false when one is missing.
    bool storedChapters(const QList<qint64> &recnos, QList<RecordDatabase::Fields> *chapters) const;
    // Writes these chapters (names and stored texts) in one transaction: all or none. The selection
    // stays where it was. A failure says in Chinese why.
    Result<> replaceTexts(const QList<RecordDatabase::Fields> &chapters);

    // Replaces the texts of other chapters (by recno; widget form, leading spaces still there) in one
    // transaction, the names unchanged and the selection where it was. A failure says in Chinese why;
    // nothing is written then.
    Result<> updateTexts(const QList<std::pair<qint64, QString>> &texts);
    // A new blank chapter at the end of the book, selected.
    void append();

    // The author removes the chapter in `row`; the chapter in `nextRow` (counted without the removed
    // one) is selected instead. The removed record keeps its deleted mark until compact(). False when
    // either chapter is missing.
    bool removeAndSelect(int row, int nextRow);

    // Removes the records marked deleted for good (when the writing window closes).
    bool compact();

    // Moves the writes made so far from the database's log into its file: for quiet moments.
    bool checkpoint() { return m_db.checkpoint(); }

    int recordCount() const { return m_db.recordCount(); }

private:
    // Puts the record cursor on the live record in `row`; false (cursor past the end) when there is none.
    bool seekLive(int row);

    RecordDatabase m_db;
};

// The text without its leading ASCII spaces and full-width spaces (U+3000); tabs and line breaks stay.
QStringView withoutLeadingSpaces(QStringView text);

} // namespace aurvane
