// The auto-save of the writing window: the file follows every change, and nothing happens while idle.
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "writing_host.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace aurvane;

namespace {
// Reads the file as raw bytes, so line ends and encoding are compared exactly as they lie on disk.
// An absent file gives the marker and an empty file gives an empty array, so waiting for
// QByteArray() cannot succeed while there is no file.
QByteArray autoSaved()
{
    QFile file(paths::autoSaveFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Polls with the event loop running, which the window's timer needs in order to fire, and returns
// at the first match. Only a failure costs the full 2 seconds.
bool waitForAutoSave(const QByteArray &bytes)
{
    return QTest::qWaitFor([&bytes] { return autoSaved() == bytes; }, 2000);
}

QAction *autoSaveSwitch(test::WritingHost &host)
{
    return host.findChild<QAction *>(QStringLiteral("自动保存内容"));
}
} // namespace

// Each slot runs as a test of its own and builds a fresh WritingHost, so no text or timer carries
// over from one to the next.
class AutoSaveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTyping();
    void emptyTextGivesEmptyFile();
    void idleWindowWritesNothing();
    void deletedFileIsWrittenAgain();
    void switchedOffWritesNothing();
    void hiddenWindowKeepsSaving();
    void missingFolderStaysQuiet();
};

void AutoSaveTest::followsTyping()
{
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    QTest::keyClicks(host.content, QStringLiteral("ab"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中"));
    QApplication::sendEvent(host.content, &commit);
    QTest::keyClick(host.content, Qt::Key_Return);
    // 中 is D6 D0 on disk. The single Return shows up as two CR LF pairs and an indent of four
    // spaces, so the file holds what the editor inserted, not just the key pressed.
    QVERIFY2(waitForAutoSave(QByteArray("ab\xd6\xd0\r\n\r\n    ")), autoSaved().constData());
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QVERIFY(waitForAutoSave(QByteArray("ab\xd6\xd0\r\n\r\n   ")));
}

void AutoSaveTest::emptyTextGivesEmptyFile()
{
    test::WritingHost host;
    // Saved once at start, so an empty chapter leaves an empty file rather than none.
    QVERIFY(waitForAutoSave(QByteArray()));
    QVERIFY(QFileInfo::exists(paths::autoSaveFile()));
    host.content->setPlainText(QStringLiteral("内容"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"内容")));
    host.content->selectAll();
    host.content->textCursor().removeSelectedText();
    QVERIFY(waitForAutoSave(QByteArray()));
    QCOMPARE(QFileInfo(paths::autoSaveFile()).size(), 0);
}

void AutoSaveTest::idleWindowWritesNothing()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("一章"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"一章")));
    // The save is over only when this timer has stopped. Removing the file earlier would let a
    // last tick write it again and spoil the check.
    auto *timer = host.findChild<QTimer *>(QStringLiteral("时钟2"));
    QVERIFY(QTest::qWaitFor([timer] { return !timer->isActive(); }));

    // Take the file away: an idle window does not notice, because it does not write.
    QVERIFY(QFile::remove(paths::autoSaveFile()));
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(paths::autoSaveFile()));
    QVERIFY(!timer->isActive());
}

void AutoSaveTest::deletedFileIsWrittenAgain()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("一章"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"一章")));
    QVERIFY(QFile::remove(paths::autoSaveFile()));
    QVERIFY(host.showAndFocus(host.content));
    // With the caret at the end, Backspace takes back the x and not a character of the chapter.
    host.content->moveCursor(QTextCursor::End);
    // A change and its undoing before the timer runs: the text equals what was written last.
    QTest::keyClick(host.content, Qt::Key_X);
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("一章"));
    // Passes only if the change itself leads to a write. Skipping the save because the text
    // matches the last one written would leave the file missing.
    QVERIFY(waitForAutoSave(encodeGb18030(u"一章")));
}

void AutoSaveTest::switchedOffWritesNothing()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("旧"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"旧")));
    autoSaveSwitch(host)->setChecked(false);
    host.content->setPlainText(QStringLiteral("新"));
    QTest::qWait(50);
    QCOMPARE(autoSaved(), encodeGb18030(u"旧"));
    // No edit follows the switch, so turning it on must by itself save the text that changed while
    // it was off.
    autoSaveSwitch(host)->setChecked(true);
    QVERIFY(waitForAutoSave(encodeGb18030(u"新")));
}

void AutoSaveTest::hiddenWindowKeepsSaving()
{
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    host.window->hide();
    host.content->setPlainText(QStringLiteral("藏起来也保存"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"藏起来也保存")));
}

void AutoSaveTest::missingFolderStaysQuiet()
{
    test::WritingHost host(false);
    host.content->setPlainText(QStringLiteral("第一版"));
    QTest::qWait(20);
    QVERIFY(!QFileInfo::exists(paths::autoSaveFile()));
    // Once the folder is back, the next change is saved.
    QVERIFY(QDir().mkpath(host.dir.file(QStringLiteral("自动保存"))));
    host.content->setPlainText(QStringLiteral("第二版"));
    QVERIFY(waitForAutoSave(encodeGb18030(u"第二版")));
}

QTEST_MAIN(AutoSaveTest)
#include "test_auto_save.moc"
