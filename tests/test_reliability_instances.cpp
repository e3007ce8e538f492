// Copies of the real program: a second copy on the same program directory ends with a message and
// touches nothing, the lock of a killed copy is recovered, another program directory is independent,
// and an awkward program directory path keeps every file inside it.
#include "platform/instance_lock.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "scoped_mount.h"

#include <QDir>
#include <QTest>

#include <csignal>
#include <sys/time.h>

using namespace aurvane;

namespace {
// A program directory whose path holds a space, '&', '%', quotes and Chinese characters.
const QString kAwkwardFolder = QStringLiteral("作者 A&B %PATH% '单' \"双\" 小说");

struct Copy {
    QProcess process;
    QString typistLog;
    QString messageLog;
    qint64 pid = 0;

    void start(const QString &dir, const QString &logDir, const QString &tag, const QString &workDir = {})
    {
        typistLog = logDir + u'/' + tag + QStringLiteral("-typist.log");
        messageLog = logDir + u'/' + tag + QStringLiteral("-messages.log");
        test::startProgram(process, dir,
                           {{QStringLiteral("AURVANE_TEST_TYPIST"), typistLog},
                            {QStringLiteral("AURVANE_TEST_MESSAGES"), messageLog}},
                           workDir);
        pid = process.processId();
    }
    // The writing window is up once the typist has begun.
    bool waitUntilWriting()
    {
        return QTest::qWaitFor([this] { return !test::readLogLines(typistLog).isEmpty(); }, 15000);
    }
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(pid), SIGKILL);
            process.waitForFinished(10000);
        }
    }
    ~Copy() { kill(); }
};

void makeProgramDirectory(test::ProgramDirFixture &dir)
{
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
}

qint64 lockHolder(const QString &dir)
{
    QFile lock(dir + u'/' + InstanceLock::fileName());
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readLine().trimmed().toLongLong();
}
} // namespace

class InstancesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondCopyEndsWithoutTouchingFiles();
    void killedCopysLockIsRecovered();
    void otherProgramDirectoryRunsAlongside();
    void readOnlyProgramDirectory();
};

void InstancesTest::secondCopyEndsWithoutTouchingFiles()
{
    test::ProgramDirFixture dir(kAwkwardFolder);
    makeProgramDirectory(dir);
    QTemporaryDir logs, workDir;
    Copy first;
    first.start(dir.path(), logs.path(), QStringLiteral("first"), workDir.path());
    QVERIFY(first.waitUntilWriting());
    QCOMPARE(lockHolder(dir.path()), first.pid);

    // Freeze the first copy so that any change seen below can only come from the second. Its lock
    // is made an hour old: age alone must not make a live copy's lock stale.
    ::kill(pid_t(first.pid), SIGSTOP);
    const QByteArray lockPath = QFile::encodeName(dir.path() + u'/' + InstanceLock::fileName());
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    QCOMPARE(::utimes(lockPath.constData(), times), 0);
    const QString root = QFileInfo(dir.path()).absolutePath();
    const auto before = test::snapshotTree(root);

    Copy second;
    second.start(dir.path(), logs.path(), QStringLiteral("second"), workDir.path());
    QVERIFY(second.process.waitForFinished(15000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 1);
    const QStringList messages = test::readLogLines(second.messageLog);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("Aurvane\tAurvane已经在使用这个程序目录")), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QDir::toNativeSeparators(dir.path())), qPrintable(messages[0]));
    QVERIFY(test::readLogLines(second.typistLog).isEmpty());
    QVERIFY(test::snapshotTree(root) == before);
    ::kill(pid_t(first.pid), SIGCONT);

    // The first copy goes on, with its lock; nothing was written outside its program directory.
    QVERIFY(QTest::qWaitFor([&] { return test::readLogLines(first.typistLog).size() > 50; }, 10000));
    QCOMPARE(lockHolder(dir.path()), first.pid);
    QVERIFY(test::readLogLines(first.messageLog).isEmpty());
    first.kill();
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{kAwkwardFolder});
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void InstancesTest::killedCopysLockIsRecovered()
{
    test::ProgramDirFixture dir;
    makeProgramDirectory(dir);
    QTemporaryDir logs;
    Copy killed;
    killed.start(dir.path(), logs.path(), QStringLiteral("killed"));
    QVERIFY(killed.waitUntilWriting());
    killed.kill();
    QCOMPARE(lockHolder(dir.path()), killed.pid); // left behind by the kill

    Copy next;
    next.start(dir.path(), logs.path(), QStringLiteral("next"));
    QVERIFY2(next.waitUntilWriting(), "a stale lock kept the program from starting");
    QCOMPARE(lockHolder(dir.path()), next.pid);
    QVERIFY(test::readLogLines(next.messageLog).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.path() + u'/' + InstanceLock::fileName() + QStringLiteral(".rmlock")));
}

void InstancesTest::otherProgramDirectoryRunsAlongside()
{
    test::ProgramDirFixture one(QStringLiteral("一"));
    makeProgramDirectory(one);
    test::ProgramDirFixture two(QStringLiteral("二"));
    makeProgramDirectory(two);
    QTemporaryDir logs;
    Copy first, second;
    first.start(one.path(), logs.path(), QStringLiteral("one"));
    QVERIFY(first.waitUntilWriting());
    second.start(two.path(), logs.path(), QStringLiteral("two"));
    QVERIFY(second.waitUntilWriting());
    QVERIFY(test::readLogLines(second.messageLog).isEmpty());
    QCOMPARE(lockHolder(one.path()), first.pid);
    QCOMPARE(lockHolder(two.path()), second.pid);
}

// No lock file can be made in a read-only program directory; the program goes on without one and the
// database check then says why it cannot work there.
void InstancesTest::readOnlyProgramDirectory()
{
    test::ProgramDirFixture dir;
    makeProgramDirectory(dir);
    QTemporaryDir logs, workDir;
    const auto before = test::snapshotTree(dir.path());
    auto readOnly = test::ScopedMount::readOnly(dir.path());
    if (!readOnly.isMounted())
        QSKIP(qPrintable(readOnly.skipReason()));
    Copy copy;
    copy.start(dir.path(), logs.path(), QStringLiteral("read-only"), workDir.path());
    QVERIFY(copy.process.waitForFinished(15000));
    QCOMPARE(copy.process.exitCode(), 1);
    const QStringList messages = test::readLogLines(copy.messageLog);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("错误\t无法打开章节数据库")), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QStringLiteral("只读")), qPrintable(messages[0]));
    QVERIFY(test::snapshotTree(dir.path()) == before);
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(InstancesTest)
#include "test_reliability_instances.moc"
