// The real program, typing steadily, killed at random moments: nothing older than the last chapter
// update tick may be lost, and no file may be left half written.
#include "database_checks.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

using namespace aurvane;

namespace {
struct RunLog {
    bool started = false;   // the typist began (the writing window was up)
    int loadedLength = 0;   // length of the chapter text it began on
    QString typed;          // characters sent, in order
    QList<qint64> times;    // when each was sent (ms since the epoch)
    int typedAtLastUpdate = 0;
    int updates = 0;
};

RunLog parseLog(const QString &path)
{
    RunLog log;
    for (const QString &line : test::readLogLines(path)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3)
            continue;
        if (fields[0] == u"S") {
            log.started = true;
            log.loadedLength = fields[2].toInt();
        } else if (fields[0] == u"K") {
            log.typed += fields[2];
            log.times.append(fields[1].toLongLong());
        } else if (fields[0] == u"U") {
            log.typedAtLastUpdate = fields[2].toInt();
            ++log.updates;
        }
    }
    return log;
}

// Files the program would take for its own data: anything else by such a name is a leftover.
bool looksLikeData(const QString &relative)
{
    return relative.endsWith(QStringLiteral(".txt")) || relative.endsWith(QStringLiteral(".zj"))
           || relative.endsWith(QStringLiteral(".gq")) || relative.endsWith(QStringLiteral(".edb"))
           || relative.endsWith(QStringLiteral(".bat"));
}
} // namespace

class CrashTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWhileTyping();
};

void CrashTest::killedWhileTyping()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}});
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    QTemporaryDir logs;

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random seed %u", seed);

    const QStringList ownFiles = {QStringLiteral("aurvane"), QStringLiteral(".aurvane.lock"),
                                  QStringLiteral("小说数据/data.edb"), QStringLiteral("小说数据/data.edb-wal"),
                                  QStringLiteral("小说数据/data.edb-shm"),
                                  QStringLiteral("自动保存/自动保存文件【勿删】.txt")};
    QString chapter = QStringLiteral("开头。"); // what the record holds before each start
    QStringList histories;                   // the text typed by each start, up to its kill
    const int kills = 32;
    int typedTotal = 0, worstLagChars = 0, autoSaveChecks = 0, worstAutoSaveLag = 0;
    QStringList leftovers;
    qint64 worstLagMs = 0, worstLagToKillMs = 0;

    for (int round = 0; round < kills; ++round) {
        const QString logPath = logs.filePath(QStringLiteral("typist-%1.log").arg(round));
        QProcess program;
        test::startProgram(program, dir.path(), {{QStringLiteral("AURVANE_TEST_TYPIST"), logPath}});
        QVERIFY2(program.state() == QProcess::Running, qPrintable(program.errorString()));

        // One start in five is killed before or while the windows come up; the rest while typing.
        if (random.bounded(5) == 0) {
            QTest::qWait(int(random.bounded(400)));
        } else {
            QVERIFY2(QTest::qWaitFor([&] { return parseLog(logPath).started; }, 15000),
                     "the writing window never came up");
            QTest::qWait(50 + int(random.bounded(1200)));
        }
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));

        const RunLog run = parseLog(logPath);
        if (run.started)
            QCOMPARE(run.loadedLength, chapter.size()); // the restart showed what the record held
        const QString typed = chapter + run.typed;
        typedTotal += run.typed.size();

        QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
        const test::StoredRecord db = test::firstRecord(paths::chapterDatabase());
        QCOMPARE(db.name, QStringLiteral("第一章"));
        QVERIFY(isValidGb18030(db.text));
        const QString stored = fromDiskText(db.text);
        QVERIFY2(typed.startsWith(stored), qPrintable(QStringLiteral("round %1: the record is not a prefix of the "
                                                                      "typed text").arg(round)));
        QVERIFY2(stored.size() >= chapter.size(), "text stored before this start was lost");
        // Everything typed before the last completed update tick is in the record.
        QVERIFY2(stored.size() >= chapter.size() + run.typedAtLastUpdate,
                 qPrintable(QStringLiteral("round %1: %2 characters typed before the last update are missing")
                                .arg(round)
                                .arg(chapter.size() + run.typedAtLastUpdate - stored.size())));
        const int lagChars = int(typed.size() - stored.size());
        if (lagChars > 0) {
            const qint64 firstMissing = run.times.at(stored.size() - chapter.size());
            worstLagMs = qMax(worstLagMs, run.times.last() - firstMissing);
            worstLagToKillMs = qMax(worstLagToKillMs, killedAt - firstMissing);
        }
        worstLagChars = qMax(worstLagChars, lagChars);

        // The auto-save file: whole, decodable, typed text, not empty once text exists. Fifty
        // milliseconds of typing give it, following each change within a millisecond, ample time
        // to have been written at least once.
        const QString autoSave = paths::autoSaveFile();
        if (run.typed.size() >= 10)
            QVERIFY2(QFileInfo::exists(autoSave), qPrintable(QStringLiteral("round %1: no auto-save file").arg(round)));
        if (QFileInfo::exists(autoSave)) {
            const QByteArray bytes = dir.read(QStringLiteral("自动保存/自动保存文件【勿删】.txt"));
            QVERIFY(isValidGb18030(bytes));
            const QString saved = fromDiskText(bytes);
            // It may come from an earlier start and then hold a little more than the record that
            // start was killed with: a prefix of what was typed in some start, never anything else.
            const bool typedSomewhere = typed.startsWith(saved)
                || std::any_of(histories.begin(), histories.end(), [&](const QString &h) { return h.startsWith(saved); });
            QVERIFY2(typedSomewhere, qPrintable(QStringLiteral("round %1: the auto-save holds text never typed").arg(round)));
            QVERIFY2(!saved.isEmpty(), "the auto-save file is empty although the chapter has text");
            if (typed.startsWith(saved))
                worstAutoSaveLag = qMax(worstAutoSaveLag, int(typed.size() - saved.size()));
            ++autoSaveChecks;
        }

        // Nothing half written is left where the program would take it for data.
        QDirIterator files(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = QDir(dir.path()).relativeFilePath(files.next());
            if (ownFiles.contains(relative))
                continue;
            QVERIFY2(!looksLikeData(relative), qPrintable(QStringLiteral("leftover file: ") + relative));
            if (!leftovers.contains(relative))
                leftovers.append(relative);
        }
        histories.append(typed);
        chapter = stored;
    }
    qInfo("kills: %d, characters typed: %d, chapter now %lld characters", kills, typedTotal, qint64(chapter.size()));
    qInfo("worst record lag: %d characters, %lld ms before the last keystroke (%lld ms before the kill)",
          worstLagChars, worstLagMs, worstLagToKillMs);
    qInfo("auto-save checked after %d kills, worst lag %d characters; other files left: %s", autoSaveChecks,
          worstAutoSaveLag, qPrintable(leftovers.join(QStringLiteral(", "))));
    // The update runs every 100 ms; the margin covers the timer's own slack and a write in flight.
    QVERIFY2(worstLagMs <= 150, qPrintable(QStringLiteral("lost %1 ms of typing").arg(worstLagMs)));
}

QTEST_MAIN(CrashTest)
#include "test_crash_typing.moc"
