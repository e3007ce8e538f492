#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace aurvane::test {

// A temporary program directory for one test: the program's data paths point into it while it lives.
class ProgramDirFixture
{
public:
    // `subfolder` lets a test put odd characters (spaces, '&', Chinese) into the path.
    explicit ProgramDirFixture(const QString &subfolder = {});
    ~ProgramDirFixture();

    QString path() const { return m_path; }
    QString file(const QString &relative) const { return m_path + u'/' + relative; }

    // The starter layout: 小说数据/data.edb with these chapters (names and texts), plus the five folders.
    // The texts are stored as their GB18030 bytes, line breaks as given.
    void createDatabase(const QList<QPair<QString, QString>> &chapters);
    // The same with the texts' bytes as they are to be stored.
    void createDatabaseWithBytes(const QList<QPair<QString, QByteArray>> &chapters);
    void createFolders();

    QByteArray read(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace aurvane::test
