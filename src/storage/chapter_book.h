#pragma once

#include "platform/record_database.h"

#include <QString>
#include <QStringList>

namespace aurvane {

// The chapter database behind the writing window's chapter list: one record per chapter holding the
// name ("姓名", as typed) and the text ("学号", GB18030 bytes with CR LF, leading spaces removed).
class ChapterBook
{
public:
    // Opens the database; records still marked deleted by a run that ended early are removed at once,
    // so the chapter list always matches the live records.
    bool open(const QString &path, QString *error);
    bool isOpen() const { return m_db.isOpen(); }

    // The names of every record in record order (the fill walk).
    QStringList names();

    // Puts the cursor on the n-th live record (n counts from 1); false when there is none.
    bool lookupLive(int n);

    // The current record's recno, which the time machine maps to a chapter identity.
    qint64 currentRecordId() const { return m_db.recordId(); }
    QList<qint64> recordIds() const { return m_db.recordIds(); }
    QString currentName() const;
    QString currentText() const; // widget form (LF line breaks)

    void appendBlank();
    void markCurrentDeleted();

    // Writes both fields of the current record: the text without its leading spaces, the name unchanged.
    bool writeCurrent(const QString &name, const QString &text);

    // Removes the records marked deleted.
    bool compact();

    // Moves the writes made so far from the database's log into its file: for quiet moments.
    bool checkpoint() { return m_db.checkpoint(); }

    int recordCount() const { return m_db.recordCount(); }

private:
    RecordDatabase m_db;
};

// The text without its leading ASCII spaces and full-width spaces (U+3000); tabs and line breaks stay.
QStringView withoutLeadingSpaces(QStringView text);

} // namespace aurvane
