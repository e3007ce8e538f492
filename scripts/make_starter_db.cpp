// Creates the starter chapter database (one chapter "第一章" with an empty text) at the given path,
// unless a file is already there: an author's database is never overwritten.
#include "platform/record_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: aurvane_make_starter_db PATH\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const aurvane::Result<> created = aurvane::RecordDatabase::create(path, {QStringLiteral("第一章")});
    if (!created) {
        QTextStream(stderr) << created.message() << '\n';
        return 1;
    }
    return 0;
}
