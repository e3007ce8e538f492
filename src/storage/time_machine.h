#pragma once

#include "storage/chapter_identities.h"
#include "storage/character_counter.h"
#include "storage/clock.h"
#include "storage/companion_database.h"
#include "storage/recycle_bin.h"
#include "storage/shape/novel_shape.h"
#include "storage/version_store.h"

namespace aurvane {

// Everything that keeps the author's earlier texts, on one companion database: chapter identities,
// versions and the recycle bin. One object per run, opened beside the chapter database.
class TimeMachine
{
public:
    explicit TimeMachine(WallClock clock = systemNow, CharacterCounter counter = countCharacters);

    // Opens 小说数据/写作记录.db (or `path`); false when it cannot be used (see takeMessage()).
    bool open(const QString &path = {});
    bool isOpen() const { return m_db.isOpen(); }
    // Closes the companion database (at the end of the run); the stores on it then do nothing.
    void close() { m_db.close(); }

    CompanionDatabase &database() { return m_db; }
    ChapterIdentities &identities() { return m_identities; }
    VersionStore &versions() { return m_versions; }
    RecycleBin &recycleBin() { return m_recycleBin; }
    // The chapters' states and the volumes, on the same identities.
    NovelShape &shape() { return m_shape; }
    QDateTime now() const { return m_clock(); }

    // True the first time it is asked on a calendar day for `what` (then marked done for the day).
    bool firstTimeToday(const QString &what);

    // The daily care: thinning the versions and emptying the bin of entries older than 30 days.
    void tidy();

    // A sentence for the author about the companion file, once per run; empty when all is well.
    QString takeMessage() { return m_db.takeMessage(); }

private:
    WallClock m_clock;
    CompanionDatabase m_db;
    ChapterIdentities m_identities;
    VersionStore m_versions;
    RecycleBin m_recycleBin;
    NovelShape m_shape;
};

} // namespace aurvane
