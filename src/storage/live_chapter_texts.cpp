#include "storage/live_chapter_texts.h"

#include "platform/text_codec.h"

#include <sqlite3.h>

namespace aurvane {

Result<> readLiveChapterTexts(const QString &path, const std::function<void(const QString &text)> &visit)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *rows = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, "SELECT \"学号\" FROM records WHERE deleted = 0 ORDER BY recno", -1, &rows,
                                    nullptr)
                     == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(rows, 0));
        visit(fromDiskText(QByteArrayView(bytes, sqlite3_column_bytes(rows, 0))));
    }
    ok = ok && rc == SQLITE_DONE;
    const QString reason = ok ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (!ok)
        return Result<>::failure(QStringLiteral("无法读取章节数据库：%1").arg(reason));
    return {};
}

} // namespace aurvane
