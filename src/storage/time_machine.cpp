/*
 * Ties the text stores to one companion database and one clock, and runs their once-a-day
 * bookkeeping.
 */
#include "storage/time_machine.h"

#include "storage/data_paths.h"
#include "storage/sqlite_statement.h"

namespace aurvane {

// Members initialise in declaration order: the parameter is moved into m_clock first, so
// everything after it must read m_clock.
TimeMachine::TimeMachine(WallClock clock, CharacterCounter counter)
    : m_clock(std::move(clock))
    , m_db(m_clock)
    , m_identities(&m_db, m_clock)
    , m_versions(&m_db, &m_identities, m_clock, counter)
    , m_recycleBin(&m_db, &m_identities, m_clock, counter)
    , m_shape(&m_db, &m_identities)
{
}

bool TimeMachine::open(const QString &path)
{
    return m_db.open(path.isEmpty() ? paths::companionDatabase() : path);
}

bool TimeMachine::firstTimeToday(const QString &what)
{
    if (!m_db.isOpen())
        return false;
    const QString today = m_clock().date().toString(Qt::ISODate);
    // The WHERE makes a repeat on the same day change no row, so sqlite3_changes() gives 0.
    SqliteStatement mark(m_db.handle(),
                         "INSERT INTO time_machine_marks (name, day) VALUES (?1, ?2)"
                         " ON CONFLICT(name) DO UPDATE SET day = excluded.day WHERE day <> excluded.day");
    mark.bind(1, what);
    mark.bind(2, today);
    return mark.step() == SQLITE_DONE && sqlite3_changes(m_db.handle()) == 1;
}

void TimeMachine::tidy()
{
    // Purging first lets the text clean-up inside thin() also remove what the bin let go.
    m_recycleBin.purge();
    m_versions.thin();
}

} // namespace aurvane
