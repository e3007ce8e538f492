// The real program killed in the middle of replaces across the novel: every chapter is either all old
// or all new (one transaction for all), and the text from before the replace that made the chapters
// what they are is kept as a version.
#include "database_checks.h"
#include "program_dir_fixture.h"
#include "program_process.h"

#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "storage/chapter_book.h"
#include "storage/daily_care.h"
#include "storage/data_paths.h"
#include "storage/time_machine.h"

#include <QRandomGenerator>
#include <QTest>

#include <csignal>

using namespace aurvane;

namespace {

constexpr int kChapters = 40;

QString chapterText(int chapter, const QString &word)
{
    QString text;
    for (int paragraph = 0; paragraph < 30; ++paragraph)
        text += QStringLiteral("第%1章第%2段，%3字在此，又一个%3。\n").arg(chapter).arg(paragraph).arg(word);
    return text + word;
}

} // namespace

class CrashReplaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWhileReplacingAcrossTheNovel();
};

void CrashReplaceTest::killedWhileReplacingAcrossTheNovel()
{
    test::ProgramDirFixture dir;
    QList<QPair<QString, QString>> novel;
    for (int i = 1; i <= kChapters; ++i)
        novel.append({QStringLiteral("第%1章").arg(i), QString(chapterText(i, QStringLiteral("甲"))).replace(u'\n', QStringLiteral("\r\n"))});
    dir.createDatabase(novel);
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    QTemporaryDir logs;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random seed %u", seed);

    int replaces = 0; // reported done, over every run
    int mixedStates[2] = {0, 0};
    for (int round = 0; round < 10; ++round) {
        const QString logPath = logs.filePath(QStringLiteral("replace-%1.log").arg(round));
        QProcess program;
        test::startProgram(program, dir.path(), {{QStringLiteral("AURVANE_TEST_REPLACE_STORM"), logPath},
                                                 {QStringLiteral("AURVANE_TEST_MESSAGES"), logs.filePath(QStringLiteral("boxes.log"))}});
        QVERIFY2(program.state() == QProcess::Running, qPrintable(program.errorString()));
        QVERIFY2(QTest::qWaitFor([&] { return test::readLogLines(logPath).contains(QStringLiteral("S")); }, 15000),
                 "the writing window never came up");
        QTest::qWait(200 + int(random.bounded(1500)));
        ::kill(pid_t(program.processId()), SIGKILL);
        QVERIFY(program.waitForFinished(10000));
        replaces += int(test::readLogLines(logPath).size()) - 1;

        QCOMPARE(test::integrityCheck(paths::chapterDatabase()), QStringLiteral("ok"));
        QCOMPARE(test::integrityCheck(paths::companionDatabase()), QStringLiteral("ok"));
        ChapterBook book;
        QVERIFY(book.open(paths::chapterDatabase()));
        QList<RecordDatabase::Fields> records;
        QVERIFY(book.storedChapters(book.recordIds(), &records));
        QCOMPARE(records.size(), kChapters);
        // All old or all new: the first chapter tells which.
        const bool changed = decodeGb18030(records.first().text).contains(u'乙');
        const QString now = changed ? QStringLiteral("乙") : QStringLiteral("甲");
        const QString before = changed ? QStringLiteral("甲") : QStringLiteral("乙");
        ++mixedStates[changed ? 1 : 0];
        TimeMachine machine;
        QVERIFY(machine.open());
        reconcileChapterIdentities(book, machine);
        for (int i = 0; i < kChapters; ++i) {
            const QString text = fromDiskText(records.at(i).text);
            QVERIFY2(text == chapterText(i + 1, now),
                     qPrintable(QStringLiteral("round %1: chapter %2 is neither old nor new").arg(round).arg(i + 1)));
            if (replaces == 0 && !changed)
                continue; // never replaced yet
            // The text from before the replace that made it so is a version (taken as 替换前, or found
            // already stored as the chapter's newest).
            bool found = false;
            for (const VersionInfo &version : machine.versions().versions(records.at(i).recno)) {
                if (machine.versions().text(version.id) == chapterText(i + 1, before)) {
                    found = true;
                    break;
                }
            }
            QVERIFY2(found, qPrintable(QStringLiteral("round %1: chapter %2 has no version from before").arg(round).arg(i + 1)));
        }
    }
    qInfo("replaces done: %d; killed with the old words %d times, with the new %d times", replaces, mixedStates[0],
          mixedStates[1]);
    QVERIFY(replaces > 0);
}

QTEST_MAIN(CrashReplaceTest)
#include "test_crash_replace.moc"
