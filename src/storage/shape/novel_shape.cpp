/*
 * Stores chapter states and volumes under chapter identities, while callers mostly speak in record
 * numbers. Reads join the chapters table to get from identity to record; writes go the other way
 * through ChapterIdentities. Failed writes in setState and run hand their SQLite code to the
 * companion database's recovery before the caller gets a message. volumesOfRows needs no database:
 * it lays the volumes read earlier over the rows of a list.
 */
#include "storage/shape/novel_shape.h"

#include "storage/chapter_identities.h"
#include "storage/companion_database.h"
#include "storage/sqlite_statement.h"


namespace aurvane {

QString chapterStateText(ChapterState state)
{
    switch (state) {
    case ChapterState::Draft:
        return QStringLiteral("草稿");
    case ChapterState::Banked:
        return QStringLiteral("存稿");
    case ChapterState::Published:
        return QStringLiteral("已发布");
    }
    return QStringLiteral("草稿");
}

NovelShapeData readNovelShape(sqlite3 *db)
{
    NovelShapeData shape;
    // If a table is missing, the statement fails to prepare and the loop runs zero times, which
    // leaves that part of the shape empty.
    SqliteStatement states(db, "SELECT c.recno, s.state FROM chapter_states s JOIN chapters c ON c.id = s.chapter"
                               " WHERE c.retired IS NULL");
    while (states.next()) {
        const qint64 state = states.integer(1);
        // Checked before the cast to the enum: a stored 3 is left out, and stateOf then answers
        // Draft.
        if (state >= 0 && state <= 2)
            shape.states.insert(states.integer(0), ChapterState(state));
    }
    SqliteStatement volumes(db, "SELECT v.id, c.recno, v.name FROM volumes v JOIN chapters c ON c.id = v.first_chapter"
                                " WHERE c.retired IS NULL");
    while (volumes.next())
        shape.volumes.append({volumes.integer(0), volumes.integer(1), volumes.text(2)});
    return shape;
}

QList<RowVolume> volumesOfRows(const QList<qint64> &recnos, const QList<Volume> &volumes)
{
    // Example: records 7, 3, 9, 4 with volume 0 opening at 3 and volume 1 at 4 give -1, 0, 0, 1,
    // with `first` set on the second and fourth rows. The order of the rows decides, so `volumes`
    // needs no sorting.
    QHash<qint64, int> opens;
    for (int i = 0; i < volumes.size(); ++i)
        opens.insert(volumes[i].firstRecno, i);
    QList<RowVolume> rows;
    rows.reserve(recnos.size());
    int current = -1;
    for (const qint64 recno : recnos) {
        const auto found = opens.constFind(recno);
        const bool first = found != opens.cend();
        if (first)
            current = found.value();
        rows.append({current, first});
    }
    return rows;
}

NovelShape::NovelShape(CompanionDatabase *db, ChapterIdentities *identities)
    : m_db(db)
    , m_identities(identities)
{
}

NovelShapeData NovelShape::read() const
{
    return m_db->isOpen() ? readNovelShape(m_db->handle()) : NovelShapeData{};
}

namespace {
Result<> unavailable()
{
    return Result<>::failure(QStringLiteral("记录文件无法使用，无法保存。"));
}

Result<> writeFailed(CompanionDatabase *db, int rc)
{
    db->recoverFromWriteFailure(rc);
    return Result<>::failure(QStringLiteral("无法写入记录文件（%1）。").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}
} // namespace

Result<> NovelShape::setState(const QList<qint64> &recnos, ChapterState state)
{
    if (!m_db->isOpen() || !m_db->begin())
        return unavailable();
    for (const qint64 recno : recnos) {
        const qint64 id = m_identities->idFor(recno);
        // Draft is stored as the absence of a row, which matches stateOf's default. Deleting a row
        // that isn't there also ends in SQLITE_DONE.
        SqliteStatement write(m_db->handle(), state == ChapterState::Draft
                                                  ? "DELETE FROM chapter_states WHERE chapter = ?1"
                                                  : "INSERT OR REPLACE INTO chapter_states (chapter, state) VALUES (?1, ?2)");
        write.bind(1, id);
        if (state != ChapterState::Draft)
            write.bind(2, qint64(state));
        // An id of 0 or less counts as no identity. The statement has run by then, but the
        // rollback undoes it together with the records before it.
        if (const int rc = write.step(); id <= 0 || rc != SQLITE_DONE) {
            m_db->rollback();
            return id <= 0 ? unavailable() : writeFailed(m_db, rc);
        }
    }
    if (!m_db->commit()) {
        // Read before the rollback, which is itself a call on this connection and could replace
        // the error code.
        const int rc = sqlite3_extended_errcode(m_db->handle());
        m_db->rollback();
        return writeFailed(m_db, rc);
    }
    return {};
}

Result<> NovelShape::run(const char *sql, qint64 first, const QString &second)
{
    if (!m_db->isOpen())
        return unavailable();
    SqliteStatement statement(m_db->handle(), sql);
    statement.bind(1, first);
    // A null `second` leaves ?2 unbound, as removeVolume needs for its single parameter; an empty
    // string that isn't null is still bound.
    if (!second.isNull())
        statement.bind(2, second);
    if (const int rc = statement.step(); rc != SQLITE_DONE)
        return writeFailed(m_db, rc);
    return {};
}

Result<> NovelShape::startVolume(qint64 recno, const QString &name)
{
    const qint64 id = m_db->isOpen() ? m_identities->idFor(recno) : 0;
    if (id <= 0)
        return unavailable();
    // The conflict clause updates the row in place, so a volume that already starts here keeps its
    // id.
    return run("INSERT INTO volumes (first_chapter, name) VALUES (?1, ?2)"
               " ON CONFLICT(first_chapter) DO UPDATE SET name = excluded.name",
               id, name);
}

Result<> NovelShape::renameVolume(qint64 id, const QString &name)
{
    return run("UPDATE volumes SET name = ?2 WHERE id = ?1", id, name);
}

Result<> NovelShape::removeVolume(qint64 id)
{
    // The chapters stay: volumesOfRows then counts them to the volume before, or to none.
    return run("DELETE FROM volumes WHERE id = ?1", id, QString());
}

void NovelShape::passVolumeOn(qint64 fromRecno, qint64 toRecno)
{
    if (!m_db->isOpen())
        return;
    const qint64 from = m_identities->idFor(fromRecno);
    // A `toRecno` of 0 or less means that nobody takes the place; the update is then skipped and
    // the delete below removes the volume.
    const qint64 to = toRecno > 0 ? m_identities->idFor(toRecno) : 0;
    // The one taking its place may open a volume itself: the UNIQUE column then refuses the move.
    SqliteStatement pass(m_db->handle(), "UPDATE OR IGNORE volumes SET first_chapter = ?2 WHERE first_chapter = ?1");
    pass.bind(1, from);
    pass.bind(2, to);
    if (to > 0)
        pass.step();
    // After a successful update no row names `from` any more and this deletes nothing; it takes
    // effect when the update was skipped or ignored.
    SqliteStatement drop(m_db->handle(), "DELETE FROM volumes WHERE first_chapter = ?1");
    drop.bind(1, from);
    drop.step();
}

} // namespace aurvane
