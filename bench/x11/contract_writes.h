#pragma once

#include "platform/file_io.h"
#include "platform/record_database.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;
struct sqlite3;
struct sqlite3_stmt;

namespace aurvane::bench {

// What the writing window must write while the author types, done in the cheapest way the rules
// allow, for a bare text box to carry as a second reference: every 100 ms tick with a change, the
// whole chapter into a record of a chapter database (the same engine and settings as the program's)
// and one row of daily figures into a second database; after every change, an auto-save file that
// trades places with its spare, written from the first changed byte. The bytes stand in for the
// chapter's stored form (two per character); nothing is converted.
class ContractWrites : public QObject
{
public:
    ContractWrites(QPlainTextEdit *box, const QString &folder);
    ~ContractWrites() override;

    bool isReady() const { return m_ready; }

private:
    void onContentsChange(int position);
    void tick();
    void saveAutoSave();

    QPlainTextEdit *m_box;
    QString m_autoSavePath;
    RecordDatabase m_records;
    sqlite3 *m_days = nullptr;
    sqlite3_stmt *m_dayUpdate = nullptr;
    QByteArray m_bytes;
    bool m_dirty = false;
    qint64 m_typed = 0;
    SwapWriter m_autoSaveWriter;
    QTimer m_tick;
    QTimer m_autoSave;
    bool m_ready = false;
};

} // namespace aurvane::bench
