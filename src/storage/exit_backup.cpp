#include "storage/exit_backup.h"

#include "storage/data_paths.h"
#include "storage/database_backup.h"
#include "storage/file_copy.h"

#include <QDir>
#include <QFileInfo>

namespace aurvane {
namespace {
// A missing backup folder is made again rather than losing the copy.
bool ensureFolder(const QString &folder, QStringList *failures)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return true;
    failures->append(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
    return false;
}

void backUpAutoSaveFile(const QDateTime &now, QStringList *failures)
{
    const QString source = paths::autoSaveFile();
    if (!QFileInfo::exists(source))
        return; // nothing was auto-saved, so there is nothing to keep
    const QString folder = paths::autoSaveBackupFolder();
    if (!ensureFolder(folder, failures))
        return;
    QString target;
    for (int number = 1;; ++number) {
        target = folder + u'/' + datedBackupName(now, number);
        if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
            break;
    }
    const Result<> copied = copyFileAtomically(source, target);
    if (!copied)
        failures->append(copied.message());
}

void backUpChapterFiles(QStringList *failures)
{
    const QDir chapters(paths::chapterFolder());
    const QStringList names =
        chapters.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    if (names.isEmpty())
        return;
    const QString folder = paths::chapterBackupFolder();
    if (!ensureFolder(folder, failures))
        return;
    // Thousands of chapters: a copy that already holds the same bytes stays as it is, and the new
    // copies reach the disk together at the end instead of one flush per file.
    bool wroteAny = false;
    for (const QString &name : names) {
        const Result<bool> copied = copyFileInBatch(chapters.filePath(name), folder + u'/' + name);
        if (copied)
            wroteAny = wroteAny || copied.value();
        else
            failures->append(copied.message());
    }
    if (wroteAny && !syncFolder(folder))
        failures->append(QStringLiteral("无法把“%1”中的备份写入磁盘。").arg(QDir::toNativeSeparators(folder)));
}
} // namespace

QString datedBackupName(const QDateTime &moment, int number)
{
    // No colons: the name has to be valid on Windows too.
    QString name = moment.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    if (number > 1)
        name += QStringLiteral(" (%1)").arg(number);
    return name + QStringLiteral("【备份】.txt");
}

Result<QString> runExitBackup(const QDateTime &now)
{
    QStringList failures;
    backUpAutoSaveFile(now, &failures);
    backUpChapterFiles(&failures);
    if (const Result<> databases = backUpDatabases(now); !databases)
        failures.append(databases.message());
    if (failures.isEmpty())
        return QStringLiteral("自动保存文件备份成功");
    return Result<QString>::failure(QStringLiteral("备份没有全部完成，下列文件未能备份：\n") + failures.join(u'\n'));
}

} // namespace aurvane
