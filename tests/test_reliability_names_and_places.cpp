// Hostile chapter names and an awkward program directory, through the real start-up: nothing is
// written outside the program directory, and a name that cannot be a file name writes nothing at all.
#include "message_box_watcher.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "shell/startup_sequence.h"
#include "startup_session.h"
#include "storage/data_paths.h"
#include "typing.h"

#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace aurvane;

namespace {
// There is no slash in it, so it is a single folder, and the tests can require it to be the only
// entry in its parent.
const QString kAwkwardFolder = QStringLiteral("作者 A&B %PATH% '单' \"双\" 小说");

// Files that change while the author types: the database and the auto-save.
bool changesWhileTyping(const QString &relative)
{
    // The closing slash matters: 自动保存备份/ does not contain 自动保存/, so the dated backups still count
    // as files that must stay the same.
    return relative.contains(QStringLiteral("小说数据/")) || relative.contains(QStringLiteral("自动保存/"));
}

// Callers pass the parent of the program directory, so a file that escapes one level up is part of
// the comparison too.
QMap<QString, test::FileState> quietFiles(const QString &root)
{
    QMap<QString, test::FileState> files = test::snapshotTree(root);
    files.removeIf([](const auto &entry) { return changesWhileTyping(entry.key()); });
    return files;
}

} // namespace

class NamesAndPlacesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostileChapterNamesWriteNothing_data();
    void hostileChapterNamesWriteNothing();
    void namesEndingInDotsOrSpacesAreSaved_data();
    void namesEndingInDotsOrSpacesAreSaved();
    void wholeSessionStaysInsideAwkwardDirectory();
};

void NamesAndPlacesTest::hostileChapterNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("every forbidden character") << u"第一章\\/:*?\"<>|完"_qs;
    // From 小说文件 two steps up lead to the parent of the program directory, which the snapshot
    // covers.
    QTest::newRow("up and out") << u"../../逃出"_qs;
    QTest::newRow("up and out, Windows style") << u"..\\..\\逃出"_qs;
    QTest::newRow("absolute path") << u"/tmp/第一章"_qs;
    QTest::newRow("dot dot") << u".."_qs;
    // Windows reserves such device names in any letter case and also with an extension, as in the
    // next row.
    QTest::newRow("device name") << u"CON"_qs;
    QTest::newRow("device name with extension") << u"lpt1.txt"_qs;
    // One more than the 255 that common file systems allow for a name, even before ".txt" is
    // added.
    QTest::newRow("256 characters") << QString(256, u'章');
    QTest::newRow("NUL character") << u"第一章\0完"_qs;
}

void NamesAndPlacesTest::hostileChapterNamesWriteNothing()
{
    QFETCH(QString, name);
    test::ProgramDirFixture dir(kAwkwardFolder);
    dir.createDatabase({{QStringLiteral("第一章"), QString()}});
    // Existing entries and an existing chapter give the test something that a wrong write could
    // alter, besides new files.
    dir.write(QStringLiteral("目录/章节目录.zj"), toDiskText(u"序章\n"));
    dir.write(QStringLiteral("小说文件/序章.txt"), toDiskText(u"序章的正文"));
    test::StartupSession session;
    QVERIFY(session.start());
    // There is text to save, so the refusal comes from the name and not from an empty chapter.
    test::typeText(session.content, QStringLiteral("正文"));
    const QString root = QFileInfo(dir.path()).absolutePath();
    // Taken after start-up and typing, so whatever those create is already in it and only the
    // attempt to save is measured.
    const auto before = quietFiles(root);

    test::MessageBoxWatcher boxes;
    session.completeChapter(name);
    QVERIFY(boxes.waitForBoxes(1));
    QCOMPARE(boxes.seen().at(0).icon, int(QMessageBox::Warning));
    QVERIFY2(!boxes.seen().at(0).text.contains(u"成功"), qPrintable(boxes.seen().at(0).text));
    // The refusal leaves 分组框1 on screen.
    QVERIFY(session.window->findChild<QGroupBox *>(QStringLiteral("分组框1"))->isVisible());
    QVERIFY(quietFiles(root) == before);
    // The absolute path row points outside the snapshot's root, so its target is checked
    // separately.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/第一章.txt")));
}

void NamesAndPlacesTest::namesEndingInDotsOrSpacesAreSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ellipsis") << u"第三章 风起..."_qs;
    QTest::newRow("trailing space") << u"第四章 "_qs;
    // Even this is a usable name: the file is three spaces followed by ".txt".
    QTest::newRow("spaces only") << u"   "_qs;
}

void NamesAndPlacesTest::namesEndingInDotsOrSpacesAreSaved()
{
    QFETCH(QString, name);
    test::ProgramDirFixture dir(kAwkwardFolder);
    dir.createDatabase({{QStringLiteral("第一章"), QString()}});
    test::StartupSession session;
    QVERIFY(session.start());
    test::typeText(session.content, QStringLiteral("正文"));

    test::MessageBoxWatcher boxes;
    session.completeChapter(name);
    QVERIFY(boxes.waitForBoxes(1));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("章节保存成功"));
    // The name is kept exactly: nothing trimmed, the file is the name plus ".txt".
    QCOMPARE(dir.read(QStringLiteral("小说文件/") + name + QStringLiteral(".txt")), toDiskText(u"正文"));
    // The whole listing is compared, so a second file under a trimmed name would fail here.
    QCOMPARE(QDir(dir.file(QStringLiteral("小说文件"))).entryList(QDir::Files), QStringList{name + QStringLiteral(".txt")});
    QCOMPARE(dir.read(QStringLiteral("目录/章节目录.zj")), toDiskText(QString(name + u'\n')));
}

void NamesAndPlacesTest::wholeSessionStaysInsideAwkwardDirectory()
{
    test::ProgramDirFixture dir(kAwkwardFolder);
    dir.createDatabase({{QStringLiteral("第一章"), QString()}});
    const QString root = QFileInfo(dir.path()).absolutePath();
    QTemporaryDir workDir; // the folders must not go to the working directory
    const QString oldCwd = QDir::currentPath();
    // A relative path used by mistake would now land in this empty folder, where the check below
    // finds it.
    QDir::setCurrent(workDir.path());

    {
        // The block destroys the session before the working directory is restored and the files
        // are examined.
        test::StartupSession session;
        QVERIFY(session.start());
        test::typeText(session.content, QStringLiteral("风起于青萍之末 & 100% 'ok'"));
        test::MessageBoxWatcher boxes;
        session.completeChapter(QStringLiteral("第一章 A&B %x% '单'"));
        QVERIFY(boxes.waitForBoxes(1));
        QCOMPARE(boxes.seen().at(0).text, QStringLiteral("章节保存成功"));
        session.window->leaveForMainWindow();
        QSignalSpy finished(&session.startup, &StartupSequence::finished);
        session.startup.mainWindow()->close();
        // The count runs over the watcher's whole life: the first box was the saved chapter, the
        // second is the backup made on closing.
        QVERIFY(boxes.waitForBoxes(2));
        QCOMPARE(boxes.seen().at(1).text, QStringLiteral("自动保存文件备份成功"));
        // Objects given to deleteLater are normally destroyed once control is back in an event
        // loop; this does it now, before finished is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(finished.size(), 1);
    }
    // Put back before workDir is removed at the end of the test, so the process is not left in a
    // deleted folder.
    QDir::setCurrent(oldCwd);

    // Everything the session wrote is inside the program directory, and it is all there.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{kAwkwardFolder});
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // One text is expected in four places: the chapter, its backup, the auto-save and the dated
    // copy.
    const QByteArray chapter = toDiskText(u"风起于青萍之末 & 100% 'ok'");
    QCOMPARE(dir.read(QStringLiteral("小说文件/第一章 A&B %x% '单'.txt")), chapter);
    QCOMPARE(dir.read(QStringLiteral("小说文件备份/第一章 A&B %x% '单'.txt")), chapter);
    QCOMPARE(dir.read(QStringLiteral("目录/章节目录.zj")), toDiskText(u"第一章 A&B %x% '单'\n"));
    QCOMPARE(dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt")), chapter);
    // The dated file's name is not known beforehand, so the folder is listed and must hold exactly
    // one file.
    const QStringList dated = QDir(dir.file(QStringLiteral("自动保存备份"))).entryList(QDir::Files);
    QCOMPARE(dated.size(), 1);
    QCOMPARE(dir.read(QStringLiteral("自动保存备份/") + dated.first()), chapter);
}

QTEST_MAIN(NamesAndPlacesTest)
#include "test_reliability_names_and_places.moc"
