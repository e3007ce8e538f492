#include "storage/shape/companion_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace aurvane {

CompanionReader::CompanionReader(QString path)
    : m_path(std::move(path))
{
}

CompanionReader::~CompanionReader()
{
    sqlite3_close(m_db);
}

Result<> CompanionReader::open()
{
    if (m_db || !QFileInfo(m_path).isFile())
        return {};
    // As the novel's reader does: without a log beside it no program has the file open, and it is
    // read as one that does not change, so not even an empty log is left behind.
    QByteArray uri = QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath()).toEncoded();
    if (!QFileInfo::exists(m_path + QStringLiteral("-wal")))
        uri += "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        return Result<>::failure(
            QStringLiteral("无法打开记录文件“%1”：%2").arg(QDir::toNativeSeparators(m_path), reason));
    }
    sqlite3_busy_timeout(m_db, 2000);
    return {};
}

} // namespace aurvane
