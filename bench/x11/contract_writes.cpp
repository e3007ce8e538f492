/*
 * Loads a bare text box with steady file and database writes. Each document change resizes a
 * buffer of filler bytes, marks it dirty and restarts the 1 ms auto-save timer; a separate 100 ms
 * tick writes the buffer and the day's row if anything changed. The constructor starts the timers
 * last, so a failed set-up leaves isReady() false and nothing running.
 */
#include "contract_writes.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <sqlite3.h>

#include <algorithm>

namespace aurvane::bench {

ContractWrites::ContractWrites(QPlainTextEdit *box, const QString &folder)
    : QObject(box)
    , m_box(box)
    , m_autoSavePath(QDir(folder).filePath(QStringLiteral("auto-save.txt")))
{
    const QString recordsPath = QDir(folder).filePath(QStringLiteral("records.edb"));
    QFile::remove(recordsPath);
    if (!RecordDatabase::create(recordsPath, {QStringLiteral("第1章")}) || !m_records.open(recordsPath))
        return;
    m_records.goTop();
    const QByteArray daysPath = QFile::encodeName(QDir(folder).filePath(QStringLiteral("days.db")));
    QFile::remove(QString::fromLocal8Bit(daysPath));
    if (sqlite3_open(daysPath.constData(), &m_days) != SQLITE_OK
        || sqlite3_exec(m_days,
                        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                        "CREATE TABLE days(day TEXT PRIMARY KEY, net INTEGER, typed INTEGER);"
                        "INSERT INTO days VALUES('today', 0, 0);",
                        nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_prepare_v2(m_days, "UPDATE days SET net = ?1, typed = ?2 WHERE day = 'today'", -1, &m_dayUpdate, nullptr)
               != SQLITE_OK)
        return;

    QTextDocument *document = box->document();
    // characterCount() includes the closing paragraph mark, hence the - 1 below: 1000 characters
    // give 1001 and 2000 bytes. The reserve, 8100 bytes here, leaves room to grow without
    // reallocating.
    m_bytes.reserve(4 * document->characterCount() + 4096);
    m_bytes.fill('x', 2 * (document->characterCount() - 1));
    connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int) { onContentsChange(position); });
    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &ContractWrites::tick);
    m_tick.start();
    m_autoSave.setInterval(1);
    m_autoSave.setSingleShot(true);
    connect(&m_autoSave, &QTimer::timeout, this, &ContractWrites::saveAutoSave);
    m_autoSave.start();
    m_ready = true;
}

ContractWrites::~ContractWrites()
{
    // The statement goes before its connection; both calls accept null, which covers a set-up that
    // stopped early.
    sqlite3_finalize(m_dayUpdate);
    sqlite3_close(m_days);
}

void ContractWrites::onContentsChange(int position)
{
    const qsizetype size = 2 * (m_box->document()->characterCount() - 1);
    const qsizetype before = m_bytes.size();
    m_bytes.resize(size);
    // resize() leaves the added bytes unset. Filling the end equals inserting at the change, as
    // every byte is the same.
    if (size > before)
        std::fill(m_bytes.begin() + before, m_bytes.end(), 'x');
    // Two bytes per character: a change at position 998 starts at byte 1996.
    m_autoSaveWriter.noteChangedFrom(2 * qsizetype(position));
    ++m_typed;
    m_dirty = true;
    // Restarting a running timer merges changes less than 1 ms apart into one save.
    m_autoSave.start();
}

void ContractWrites::tick()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_records.writeFields(m_bytes, QStringLiteral("第1章"));
    sqlite3_bind_int64(m_dayUpdate, 1, m_bytes.size() / 2);
    sqlite3_bind_int64(m_dayUpdate, 2, m_typed);
    sqlite3_step(m_dayUpdate);
    // Ends the UPDATE and readies the statement for the next tick.
    sqlite3_reset(m_dayUpdate);
}

void ContractWrites::saveAutoSave()
{
    m_autoSaveWriter.write(m_autoSavePath, m_bytes);
}

} // namespace aurvane::bench
