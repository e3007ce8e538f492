// No room and no right: a full file system or a read-only folder under the program's feet. Nothing
// typed is lost, the files that were there stay intact, and what failed is said.
#include "database_checks.h"
#include "platform/file_io.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "scoped_mount.h"
#include "shell/startup_sequence.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace aurvane;

namespace {
QString storedText()
{
    return fromDiskText(test::firstRecord(paths::chapterDatabase()).text);
}

// Fills the file system that holds `folder` with one file, to the last byte it takes.
QString fillUp(const QString &folder)
{
    const QString path = folder + QStringLiteral("/filler");
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    for (const qsizetype chunk : {qsizetype(65536), qsizetype(4096), qsizetype(64), qsizetype(1)}) {
        const QByteArray block(chunk, 'x');
        while (filler.write(block) == chunk) {
        }
    }
    return path;
}

} // namespace

class NoRoomTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chapterUpdateOnFullDiskKeepsTextAndRetries();
    void atomicWriteOnFullDiskKeepsOldFile_data();
    void atomicWriteOnFullDiskKeepsOldFile();
};

void NoRoomTest::chapterUpdateOnFullDiskKeepsTextAndRetries()
{
    test::ProgramDirFixture dir;
    const QString dataFolder = dir.file(QStringLiteral("小说数据"));
    QDir().mkpath(dataFolder);
    auto disk = test::ScopedMount::smallFileSystem(dataFolder, 512 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("已经保存的开头。")}});

    StartupSequence startup;
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    startup.start();
    QVERIFY(ready.wait(5000));
    WritingWindow *window = startup.writingWindow();
    auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));

    const QString filler = fillUp(dataFolder);
    QVERIFY(!filler.isEmpty());
    // More text than the write-ahead log can find room for.
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, QStringLiteral("typed"));
    content->insertPlainText(QString(200000, QChar(u'满')));
    const QString onScreen = content->toPlainText();
    QVERIFY(test::waitForUpdateTicks(window, 3));
    QCOMPARE(content->toPlainText(), onScreen); // the text stays on screen
    QCOMPARE(storedText(), QStringLiteral("已经保存的开头。")); // the record keeps the last text that fitted
    QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));

    // Room again: the next tick stores everything.
    QVERIFY(QFile::remove(filler));
    QVERIFY(QTest::qWaitFor([&] { return storedText() == onScreen; }, 3000));
    QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
}

void NoRoomTest::atomicWriteOnFullDiskKeepsOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("a few bytes") << qsizetype(12);
    QTest::newRow("more than a write buffer") << qsizetype(100000);
}

// The one writer every file goes through, on a file system with no room left: it reports the failure
// and the file keeps its old content, whatever the size of the new one.
void NoRoomTest::atomicWriteOnFullDiskKeepsOldFile()
{
    QFETCH(qsizetype, size);
    QTemporaryDir folder;
    auto disk = test::ScopedMount::smallFileSystem(folder.path(), 64 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString path = folder.filePath(QStringLiteral("章节目录.zj"));
    const QByteArray old = toDiskText(u"第一章\n");
    QVERIFY(writeFileAtomically(path, old).ok);
    QVERIFY(!fillUp(folder.path()).isEmpty());

    const WriteResult result = writeFileAtomically(path, QByteArray(size, 'n'));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(path)), qPrintable(result.error));
    QCOMPARE(readWholeFile(path), old);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("章节目录.zj")}));
}

QTEST_MAIN(NoRoomTest)
#include "test_reliability_no_room.moc"
