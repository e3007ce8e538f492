/*
 * Runs a copy of the real executable from a test's directory and collects evidence of what it did.
 * installProgramCopy() has to come before startProgram(), which expects the copy under its fixed
 * name. Two snapshotTree() results, taken before and after a run, compare equal when paths,
 * contents and file times are unchanged.
 */
#include "program_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace aurvane::test {

QString installProgramCopy(const QString &dir)
{
    const QString target = dir + QStringLiteral("/aurvane");
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(AURVANE_PROGRAM_PATH), target))
        return {};
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return target;
}

void startProgram(QProcess &process, const QString &dir, const QMap<QString, QString> &env, const QString &workDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted after the default, so a caller's own QT_QPA_PLATFORM wins over offscreen.
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is discarded; standard error is what reaches the test's output.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setWorkingDirectory(workDir.isEmpty() ? dir : workDir);
    process.start(dir + QStringLiteral("/aurvane"), {});
    process.waitForStarted(10000);
}

QMap<QString, FileState> snapshotTree(const QString &root)
{
    QMap<QString, FileState> state;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        FileState file;
        // Folders keep an empty state, so a changed folder time alone makes no difference.
        if (info.isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                file.content = f.readAll();
            file.modified = info.lastModified();
        }
        // The trailing slash tells a folder from a file of the same name.
        state.insert(base.relativeFilePath(path) + (info.isDir() ? QStringLiteral("/") : QString()), file);
    }
    return state;
}

QStringList readLogLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped; an empty file gives an
    // empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace aurvane::test
