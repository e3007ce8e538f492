/*
 * Owns one read-only SQLite connection, which open() sets up, handle() lends out and the
 * destructor closes.
 */
#include "storage/shape/companion_reader.h"

#include "storage/read_only_database.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace aurvane {

CompanionReader::CompanionReader(QString path)
    : m_path(std::move(path))
{
}

CompanionReader::~CompanionReader()
{
    // Closing null does nothing, so a reader that never opened a file needs no check.
    sqlite3_close(m_db);
}

Result<> CompanionReader::open()
{
    // A connection already held is kept, not overwritten and leaked.
    if (m_db || !QFileInfo(m_path).isFile())
        return {};
    const Result<sqlite3 *> opened = openReadOnlyDatabase(m_path);
    if (!opened)
        return Result<>::failure(
            QStringLiteral("无法打开记录文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), opened.message()));
    m_db = opened.value();
    return {};
}

} // namespace aurvane
