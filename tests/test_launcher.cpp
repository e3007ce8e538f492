// The package's launcher (packaging/aurvane-launcher.sh) on a temporary HOME: it picks the program
// folder (~/Aurvane, AURVANE_HOME, --home), sets it up with the program and the starter database,
// never replaces an author's database, refreshes the program after an upgrade, and refuses bad input
// with a Chinese message before running anything.
#include "database_checks.h"
#include "program_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace aurvane;

namespace {
// Beside the tests' data folder in the source tree (which need not exist, hence the lexical clean-up).
const QString kLauncher = QDir::cleanPath(QStringLiteral(AURVANE_TEST_DATA "/../../packaging/aurvane-launcher.sh"));
// Spaces, an ampersand, percent signs, both kinds of quotes and Chinese characters: a path left
// unquoted or evaluated again by the shell would break on this name.
const QString kAwkwardFolder = QStringLiteral("作者 A&B %PATH% '单' \"双\" 小说");

// Stands in for the installed program: it writes down its own folder, its working folder and its
// arguments, one per line, so the test sees where and how the launcher ran it.
QByteArray fakeProgram(const QByteArray &version)
{
    // The version sits in a shell comment, so v1 and v2 differ in their bytes but behave the same.
    // The script enters its own folder to print it, then returns through OLDPWD to print the
    // folder it was started in; pwd -P resolves links in both. The redirection replaces an earlier
    // record.
    return "#!/bin/sh\n# " + version + "\n"
           "{ cd \"$(dirname \"$0\")\" && pwd -P; cd \"$OLDPWD\" && pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
           " > \"$AURVANE_FAKE_RECORD\"\n";
}

// Creates missing parent folders and replaces what the file held. A failed mkpath is not checked
// by itself; it shows up as a failed open and so as false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file looks the same as an empty one. recorded() relies on this to report
// that the program did not run.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A temporary machine: an install folder like /opt/aurvane and a home folder.
struct Machine {
    // Must stay the first member, since the three paths below are built from it in declaration
    // order. Its destructor deletes the folder, so each test starts with nothing on disk.
    QTemporaryDir root;
    QString installDir = root.path() + QStringLiteral("/opt");
    QString home = root.path() + QStringLiteral("/home");
    QString record = root.path() + QStringLiteral("/record.txt");

    // A second call with another version plays the part of a package upgrade. The program is a
    // fake, but the starter database tool is the real one, taken from the folder of the built
    // program.
    bool install(const QByteArray &version)
    {
        const QString program = installDir + QStringLiteral("/aurvane");
        const QString starterTool = QFileInfo(QStringLiteral(AURVANE_PROGRAM_PATH)).absolutePath()
                                    + QStringLiteral("/aurvane_make_starter_db");
        // QFile::copy does not overwrite, so a second install would fail without this. On the
        // first install there is nothing to remove, and the result is ignored.
        QFile::remove(installDir + QStringLiteral("/aurvane_make_starter_db"));
        return writeFile(program, fakeProgram(version))
               && QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner)
               && QFile::copy(starterTool, installDir + QStringLiteral("/aurvane_make_starter_db"));
    }

    struct Run {
        // Stays at -1 when the launcher does not finish in time, so a hang matches neither the
        // expected 0 nor the expected 1.
        int exitCode = -1;
        QString errors;
    };
    Run launch(const QStringList &args, const QMap<QString, QString> &env = {}, const QString &workDir = {},
               bool withHome = true)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Values from the tester's own session must not pick the folder. HOME is taken out as well
        // and put back only when withHome is set, which gives the row without a HOME.
        for (const char *name : {"AURVANE_HOME", "DISPLAY", "WAYLAND_DISPLAY", "HOME"})
            environment.remove(QString::fromLatin1(name));
        if (withHome)
            environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("AURVANE_INSTALL_DIR"), installDir);
        environment.insert(QStringLiteral("AURVANE_FAKE_RECORD"), record);
        // Applied last, so a test's own values win over the ones set above.
        for (auto it = env.begin(); it != env.end(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        // The temporary root as default working folder is what makes the relative --home row end
        // up in 相对/目录 below that root.
        process.setWorkingDirectory(workDir.isEmpty() ? root.path() : workDir);
        // Running the script through /bin/sh means it needs no execute permission in the source
        // tree.
        process.start(QStringLiteral("/bin/sh"), QStringList{kLauncher} + args);
        if (!process.waitForFinished(30000))
            return {};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    // What the fake program wrote: its folder, its working folder, then its arguments.
    QStringList recorded() const
    {
        const QString text = QString::fromUtf8(readFile(record));
        // The last line also ends in a line break, which would give an extra empty entry: "a\nb\n"
        // becomes a and b. The empty case is handled first because there is no character to chop
        // off.
        return text.isEmpty() ? QStringList() : text.chopped(1).split(u'\n');
    }
};

// Collects files with .part- in their name from the program folder and its data folder, hidden
// ones included. A folder that does not exist simply adds nothing.
QStringList leftoverParts(const QString &folder)
{
    QStringList parts;
    for (const QString &dir : QStringList{folder, folder + QStringLiteral("/小说数据")}) {
        for (const QString &name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
            if (name.contains(QStringLiteral(".part-")))
                parts << name;
    }
    return parts;
}
} // namespace

class LauncherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setsUpFolderAndRunsThere_data();
    void setsUpFolderAndRunsThere();
    void keepsDatabaseAndRefreshesProgram();
    void simultaneousStartsMakeOneDatabase();
    void linksTheModules_data();
    void linksTheModules();
    void refusesBadInput_data();
    void refusesBadInput();
};

// The program loads its modules (the browser engine, the music player, the network, zip) from its own
// folder; the author's folder must reach the installed ones, also after a link went missing or points
// elsewhere.
void LauncherTest::linksTheModules_data()
{
    QTest::addColumn<QString>("module");
    for (const char *name : {"libaurvane_web.so", "libaurvane_media.so", "libaurvane_net.so", "libaurvane_zip.so"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void LauncherTest::linksTheModules()
{
    QFETCH(QString, module);
    Machine machine;
    QVERIFY(machine.install("v1"));
    const QString installed = machine.installDir + u'/' + module;
    // The file's content is its own name, so reading it through the link at the end shows which
    // file the link reached.
    QVERIFY(writeFile(installed, module.toUtf8()));
    const QString link = machine.home + QStringLiteral("/Aurvane/") + module;

    QCOMPARE(machine.launch({}).exitCode, 0);
    // symLinkTarget() is empty for anything that is not a link, so a copy of the module would fail
    // here.
    QCOMPARE(QFileInfo(link).symLinkTarget(), installed);

    // QFile::link does not replace an existing entry, so the good link has to go before the stale
    // one can take its place.
    QVERIFY(QFile::remove(link));
    // The stale link points to a directory. This is the case where a plain ln -sf would put the
    // new link inside that directory and leave the old one as it was.
    QVERIFY(QFile::link(machine.root.path(), link)); // a stale link from elsewhere
    QCOMPARE(machine.launch({}).exitCode, 0);
    QCOMPARE(QFileInfo(link).symLinkTarget(), installed);
    QCOMPARE(readFile(link), module.toUtf8());
}

void LauncherTest::setsUpFolderAndRunsThere_data()
{
    // An @ in an argument stands for the temporary root, which is not known yet when the rows are
    // made.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("aurvaneHome"); // AURVANE_HOME below the temporary root, none when empty
    QTest::addColumn<QString>("folder");      // the expected program folder below the temporary root
    QTest::addColumn<QStringList>("programArgs");

    QTest::newRow("default ~/Aurvane") << QStringList() << QString() << QStringLiteral("home/Aurvane")
                                       << QStringList();
    QTest::newRow("AURVANE_HOME, awkward name") << QStringList() << kAwkwardFolder << kAwkwardFolder
                                                << QStringList();
    QTest::newRow("--home DIR wins over AURVANE_HOME")
        << QStringList{QStringLiteral("--home"), QStringLiteral("@/书稿")} << QStringLiteral("其他")
        << QStringLiteral("书稿") << QStringList();
    // Only the first --home belongs to the launcher. The second one comes after the folder was
    // given and must reach the program as an ordinary argument, with "a b" still in one piece.
    QTest::newRow("--home=DIR, later arguments passed on")
        << QStringList{QStringLiteral("--home=@/书稿 二"), QStringLiteral("a b"), QStringLiteral("--home")}
        << QString() << QStringLiteral("书稿 二") << QStringList{QStringLiteral("a b"), QStringLiteral("--home")};
    QTest::newRow("relative --home, from the working folder")
        << QStringList{QStringLiteral("--home"), QStringLiteral("相对/目录")} << QString()
        << QStringLiteral("相对/目录") << QStringList();
}

void LauncherTest::setsUpFolderAndRunsThere()
{
    QFETCH(QStringList, args);
    QFETCH(QString, aurvaneHome);
    QFETCH(QString, folder);
    QFETCH(QStringList, programArgs);

    Machine machine;
    QVERIFY(machine.install("v1"));
    // QFETCH made a local copy, so filling in the root leaves the stored row untouched.
    for (QString &arg : args)
        arg.replace(QStringLiteral("@"), machine.root.path());
    QMap<QString, QString> env;
    // The variable is left unset rather than set to an empty value when the row names no folder.
    if (!aurvaneHome.isEmpty())
        env.insert(QStringLiteral("AURVANE_HOME"), machine.root.path() + u'/' + aurvaneHome);

    const Machine::Run run = machine.launch(args, env);
    // Checked before the exit code, so a start that succeeds but prints a warning fails too, and
    // the message shows up in the test's output.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);

    // The script reports paths with links resolved, so the expected path needs the same treatment
    // or a temporary folder behind a link would not match. The result is empty when the folder was
    // not made.
    const QString programFolder = QDir(machine.root.path() + u'/' + folder).canonicalPath();
    QVERIFY2(!programFolder.isEmpty(), qPrintable(folder));
    // The folder appears twice because the program must lie in it and also be started with it as
    // working folder.
    QCOMPARE(machine.recorded(), QStringList({programFolder, programFolder}) + programArgs);
    QCOMPARE(readFile(programFolder + QStringLiteral("/aurvane")), fakeProgram("v1"));
    const QString database = programFolder + QStringLiteral("/小说数据/data.edb");
    QCOMPARE(test::integrityCheck(database), QStringLiteral("ok"));
    QCOMPARE(test::firstRecord(database).name, QStringLiteral("第一章"));
    QCOMPARE(leftoverParts(programFolder), QStringList());
    // Only the chosen folder is made: no ~/Aurvane beside an explicit one.
    QCOMPARE(QFileInfo::exists(machine.home + QStringLiteral("/Aurvane")), folder == QStringLiteral("home/Aurvane"));
}

void LauncherTest::keepsDatabaseAndRefreshesProgram()
{
    Machine machine;
    QVERIFY(machine.install("v1"));
    const QString folder = machine.home + QStringLiteral("/Aurvane");
    const QString database = folder + QStringLiteral("/小说数据/data.edb");
    // An author's database, even one that is no database at all, stays exactly as it is.
    const QByteArray authors = "作者的章节，不是SQLite";
    QVERIFY(writeFile(database, authors));
    // Together with the content check this also catches a database rewritten with the same bytes.
    const QDateTime written = QFileInfo(database).lastModified();

    QCOMPARE(machine.launch({}).exitCode, 0);
    QCOMPARE(readFile(folder + QStringLiteral("/aurvane")), fakeProgram("v1"));

    // A package upgrade changes the installed program: the next start runs the new one.
    QVERIFY(machine.install("v2"));
    // Without the old record, the non-empty one checked below can only come from the second start.
    QVERIFY(QFile::remove(machine.record));
    QCOMPARE(machine.launch({}).exitCode, 0);
    QCOMPARE(readFile(folder + QStringLiteral("/aurvane")), fakeProgram("v2"));
    QVERIFY(!machine.recorded().isEmpty());

    QCOMPARE(readFile(database), authors);
    QCOMPARE(QFileInfo(database).lastModified(), written);
    QCOMPARE(leftoverParts(folder), QStringList());
}

// Starts four launchers on one empty home without waiting in between, so they compete to set up
// the same folder. launch() can't be used for this because it waits for its process to end.
void LauncherTest::simultaneousStartsMakeOneDatabase()
{
    Machine machine;
    QVERIFY(machine.install("v1"));
    QList<QProcess *> launchers;
    for (int i = 0; i < 4; ++i) {
        // The test object is the parent, so the processes are still deleted if a failed check
        // leaves the method before qDeleteAll.
        auto *process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), machine.home);
        environment.remove(QStringLiteral("AURVANE_HOME"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("AURVANE_INSTALL_DIR"), machine.installDir);
        // Each start gets its own record file, so the four programs do not write over one another.
        environment.insert(QStringLiteral("AURVANE_FAKE_RECORD"), machine.record + QString::number(i));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral("/bin/sh"), {kLauncher});
        launchers << process;
    }
    for (QProcess *process : std::as_const(launchers)) {
        QVERIFY(process->waitForFinished(30000));
        // None of the four may complain: a launcher that finds the work already done by another
        // must carry on as normally as the first.
        QCOMPARE(QString::fromUtf8(process->readAllStandardError()), QString());
        QCOMPARE(process->exitCode(), 0);
    }
    const QString folder = machine.home + QStringLiteral("/Aurvane");
    QCOMPARE(test::integrityCheck(folder + QStringLiteral("/小说数据/data.edb")), QStringLiteral("ok"));
    QCOMPARE(leftoverParts(folder), QStringList());
    qDeleteAll(launchers);
}

void LauncherTest::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    // The names are plain strings that refusesBadInput compares one by one. A misspelt one would
    // put nothing in the way, and the row would then fail because the launcher succeeds.
    QTest::addColumn<QString>("fault"); // what the test puts in the way
    QTest::addColumn<QString>("message");

    QTest::newRow("--home without a folder") << QStringList{QStringLiteral("--home")} << QString()
                                             << QStringLiteral("--home 后面要写程序目录");
    QTest::newRow("--home= empty") << QStringList{QStringLiteral("--home=")} << QString()
                                   << QStringLiteral("--home= 后面要写程序目录");
    QTest::newRow("folder is a file") << QStringList() << QStringLiteral("folder-is-file")
                                      << QStringLiteral("无法建立程序目录");
    QTest::newRow("data folder is a file") << QStringList() << QStringLiteral("data-folder-is-file")
                                           << QStringLiteral("无法建立初始章节数据库");
    QTest::newRow("program not installed") << QStringList() << QStringLiteral("not-installed")
                                           << QStringLiteral("找不到已安装的程序");
    QTest::newRow("no HOME") << QStringList() << QStringLiteral("no-home") << QStringLiteral("没有设置 HOME");
}

void LauncherTest::refusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    Machine machine;
    QVERIFY(machine.install("v1"));
    const QString folder = machine.home + QStringLiteral("/Aurvane");
    if (fault == QStringLiteral("folder-is-file"))
        QVERIFY(writeFile(folder, "a file where the folder should be"));
    // writeFile creates the program folder as the parent, so only the data folder's place is
    // blocked and the launcher gets further than in the row above.
    if (fault == QStringLiteral("data-folder-is-file"))
        QVERIFY(writeFile(folder + QStringLiteral("/小说数据"), "a file where the folder should be"));
    if (fault == QStringLiteral("not-installed"))
        QVERIFY(QFile::remove(machine.installDir + QStringLiteral("/aurvane")));
    // In the rows that put no file in the way nothing has made the home folder yet, and it has to
    // exist before the snapshot.
    QVERIFY(QDir().mkpath(machine.home));
    // Taken after the fault is in place, so a difference found later is the launcher's doing.
    const auto before = test::snapshotTree(machine.home);

    const Machine::Run run = machine.launch(args, {}, {}, fault != QStringLiteral("no-home"));
    // Exactly 1 is expected, which tells a refusal apart from a launcher that ran out of time and
    // left -1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(machine.recorded(), QStringList()); // the program did not run
    if (fault != QStringLiteral("data-folder-is-file")) // there the program copy may already be in place
        QCOMPARE(test::snapshotTree(machine.home), before);
    else
        QCOMPARE(readFile(folder + QStringLiteral("/小说数据")), QByteArray("a file where the folder should be"));
}

QTEST_MAIN(LauncherTest)
#include "test_launcher.moc"
