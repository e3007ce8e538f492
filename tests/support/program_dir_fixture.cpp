/*
 * Points the program directory at a temporary folder while the fixture lives and fills that folder
 * with test data. Chapter texts go through GB18030 encoding into the byte variant, which creates
 * the database from the names alone and then writes the texts record by record.
 */
#include "program_dir_fixture.h"

#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace aurvane::test {

ProgramDirFixture::ProgramDirFixture(const QString &subfolder)
{
    m_path = m_dir.path();
    if (!subfolder.isEmpty()) {
        m_path += u'/' + subfolder;
        QDir().mkpath(m_path);
    }
    setProgramDirOverride(m_path);
}

ProgramDirFixture::~ProgramDirFixture()
{
    // This runs before m_dir is destroyed, so the override is withdrawn before the folder is
    // deleted.
    setProgramDirOverride({});
}

void ProgramDirFixture::createDatabase(const QList<QPair<QString, QString>> &chapters)
{
    QList<QPair<QString, QByteArray>> encoded;
    for (const auto &chapter : chapters)
        encoded.append({chapter.first, encodeGb18030(chapter.second)});
    createDatabaseWithBytes(encoded);
}

void ProgramDirFixture::createDatabaseWithBytes(const QList<QPair<QString, QByteArray>> &chapters)
{
    QDir().mkpath(m_path + QStringLiteral("/小说数据"));
    QStringList names;
    for (const auto &chapter : chapters)
        names.append(chapter.first);
    const Result<> created = RecordDatabase::create(paths::chapterDatabase(), names);
    if (!created)
        QFAIL(qPrintable(created.message()));
    RecordDatabase db;
    if (!db.open(paths::chapterDatabase()))
        QFAIL("the new chapter database does not open");
    db.goTop();
    // Relies on create() having made one record per name in list order, so that the cursor and the
    // list advance together.
    for (const auto &chapter : chapters) {
        db.writeFields(chapter.second, chapter.first);
        db.skip(1);
    }
}

void ProgramDirFixture::createFolders()
{
    paths::createFolderSet();
}

QByteArray ProgramDirFixture::read(const QString &relative) const
{
    QFile f(file(relative));
    // A file that cannot be opened gives the same empty array as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ProgramDirFixture::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    // Opening for writing does not create missing parent folders.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace aurvane::test
