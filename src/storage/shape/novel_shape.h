#pragma once

#include "platform/result.h"

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3;

namespace aurvane {

class ChapterIdentities;
class CompanionDatabase;

// Where a chapter stands on its way to the readers.
enum class ChapterState {
    Draft = 0,     // 草稿: being written (every chapter until the author says otherwise)
    Banked = 1,    // 存稿: finished, kept back for the days ahead
    Published = 2, // 已发布: posted
};
QString chapterStateText(ChapterState state);

// A volume of the novel: it starts at one chapter and runs to the next volume's first chapter.
struct Volume {
    qint64 id = 0;
    qint64 firstRecno = 0; // the record its first chapter sits on
    QString name;
};

// The novel's shape as the companion database keeps it, by record number.
struct NovelShapeData {
    QHash<qint64, ChapterState> states; // chapters not listed are drafts
    QList<Volume> volumes;              // in no particular order
    ChapterState stateOf(qint64 recno) const { return states.value(recno, ChapterState::Draft); }
};

// Reads the shape from an open companion database (read-only connections too); a file from before
// these tables existed, or none at all, gives an empty shape.
NovelShapeData readNovelShape(sqlite3 *db);

// The volume of each list row: `recnos` are the rows' records in list order. Rows before the first
// volume's first chapter belong to none.
struct RowVolume {
    int volume = -1;    // index into the volumes given; -1: none
    bool first = false; // the row opens its volume
};
QList<RowVolume> volumesOfRows(const QList<qint64> &recnos, const QList<Volume> &volumes);

// The chapter states and volumes the author sets, on the chapters' identities: both stay with a
// chapter when it moves to another record, and go with it into the recycle bin.
class NovelShape
{
public:
    NovelShape(CompanionDatabase *db, ChapterIdentities *identities);

    NovelShapeData read() const;
    // Every chapter on these records gets `state`, in one transaction.
    Result<> setState(const QList<qint64> &recnos, ChapterState state);
    // A volume starting at the chapter on `recno`; one that started there already is renamed.
    Result<> startVolume(qint64 recno, const QString &name);
    Result<> renameVolume(qint64 id, const QString &name);
    Result<> removeVolume(qint64 id);
    // The chapter on `fromRecno` leaves its place (deleted or moved away): a volume it opens opens at
    // the chapter on `toRecno` instead, the one that takes its place; with none there, or when that
    // one opens a volume itself, the volume goes.
    void passVolumeOn(qint64 fromRecno, qint64 toRecno);

private:
    Result<> run(const char *sql, qint64 first, const QString &second);

    CompanionDatabase *m_db;
    ChapterIdentities *m_identities;
};

} // namespace aurvane
