// Versions stored as deltas against the chapter's previous version, on real companion files: chains of
// whole texts and deltas read back byte for byte, rows of the earlier whole-text format still read and
// serve as bases, thinning anywhere in a chain keeps every survivor readable, a damaged base is told in
// Chinese and costs nothing else, and no text needs more than kLongestChain frames.
#include "hand_clock.h"
#include "program_dir_fixture.h"
#include "storage/companion_migrations.h"
#include "storage/sqlite_statement.h"
#include "storage/text_blobs.h"
#include "storage/time_machine.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace aurvane;
using test::HandClock;

namespace {
// Chinese paragraphs from a seed: as hard to compress as real prose, so a delta has to earn its place.
QString prose(qsizetype length, quint32 seed)
{
    static const QString letters = QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨"
                                                  "露结为霜金生丽水玉出昆冈剑号巨阙珠称夜光果珍李柰菜重芥姜海咸河淡鳞潜羽翔"
                                                  "龙师火帝鸟官人皇始制文字乃服衣裳推位让国有虞陶唐吊民伐罪周发殷汤坐朝问道");
    QRandomGenerator random(seed);
    QString text;
    while (text.size() < length) {
        text += QStringLiteral("　　");
        const int paragraph = random.bounded(40, 300);
        for (int i = 0; i < paragraph; ++i)
            text += i % 13 == 12 ? QChar(u'，') : letters.at(random.bounded(int(letters.size())));
        text += QStringLiteral("。\n");
    }
    text.truncate(length);
    return text;
}

// The next version: a sentence rewritten somewhere, as between two versions five minutes apart.
QString edited(const QString &text, int step)
{
    QString next = text;
    const qsizetype at = (qsizetype(step) * 7919) % qMax<qsizetype>(1, text.size() - 30);
    next.replace(at, 12, prose(18, quint32(1000 + step)));
    return next;
}

qint64 scalar(sqlite3 *db, const char *sql)
{
    SqliteStatement statement(db, sql);
    return statement.next() ? statement.integer(0) : -1;
}

// The longest walk from any text down its base links to a whole text, counting the frames read.
qint64 longestChain(sqlite3 *db)
{
    return scalar(db, "WITH RECURSIVE walk(id, frames) AS (SELECT id, 1 FROM texts WHERE base IS NULL"
                      " UNION ALL SELECT t.id, w.frames + 1 FROM texts t JOIN walk w ON t.base = w.id)"
                      " SELECT MAX(frames) FROM walk");
}

// Texts whose stored depth is not the real number of links under them.
qint64 wrongDepths(sqlite3 *db)
{
    return scalar(db, "WITH RECURSIVE walk(id, links) AS (SELECT id, 0 FROM texts WHERE base IS NULL"
                      " UNION ALL SELECT t.id, w.links + 1 FROM texts t JOIN walk w ON t.base = w.id)"
                      " SELECT COUNT(*) FROM walk JOIN texts t USING (id) WHERE t.depth <> walk.links");
}

qint64 textIdOf(sqlite3 *db, qint64 versionId)
{
    SqliteStatement select(db, "SELECT text FROM versions WHERE id = ?1");
    select.bind(1, versionId);
    return select.next() ? select.integer(0) : 0;
}

// A chapter's versions taken one a minute, and what each one held, oldest first.
struct Taken {
    QList<qint64> ids;
    QStringList texts;
};

Taken takeAll(TimeMachine &machine, HandClock &hand, qint64 recno, const QStringList &texts)
{
    Taken taken;
    for (const QString &text : texts) {
        hand.now = hand.now.addSecs(60);
        if (machine.versions().take(recno, QStringLiteral("第一章"), text, VersionReason::StillChanging)) {
            taken.ids.append(machine.versions().versions(recno).first().id);
            taken.texts.append(text);
        }
    }
    return taken;
}

QStringList smallEdits(int count, qsizetype length, quint32 seed)
{
    QStringList texts{prose(length, seed)};
    while (texts.size() < count)
        texts.append(edited(texts.last(), int(texts.size())));
    return texts;
}

// Every version reads back as taken; the failures are named.
QString unreadable(TimeMachine &machine, const Taken &taken)
{
    QStringList bad;
    for (qsizetype i = 0; i < taken.ids.size(); ++i) {
        const Result<QString> text = machine.versions().read(taken.ids[i]);
        if (!text || text.value() != taken.texts[i])
            bad.append(QStringLiteral("#%1 %2").arg(i).arg(text ? QStringLiteral("differs") : text.message()));
    }
    return bad.join(u"; ");
}
} // namespace

class VersionDeltasTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chainsRoundTrip_data();
    void chainsRoundTrip();
    void chainLengthStaysBounded();
    void wholeRowsOfTheEarlierFormatStillRead();
    void thinningKeepsEveryChainWhole_data();
    void thinningKeepsEveryChainWhole();
    void damagedBaseIsToldAndLosesNothingElse_data();
    void damagedBaseIsToldAndLosesNothingElse();
    void recycledChapterKeepsItsDeltaVersions();
};

void VersionDeltasTest::chainsRoundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("wholeAtMost"); // rows stored whole
    QTest::addColumn<int>("wholeAtLeast");

    QTest::newRow("a sentence rewritten each time: deltas") << smallEdits(12, 20'000, 1) << 1 << 1;
    QStringList rewritten;
    for (int i = 0; i < 6; ++i)
        rewritten.append(prose(5'000, quint32(50 + i)));
    QTest::newRow("rewritten each time: whole") << rewritten << 6 << 6;
    QStringList mixed = smallEdits(5, 8'000, 2);
    mixed.append(smallEdits(5, 9'000, 3));
    QTest::newRow("a rewrite starts a new chain") << mixed << 2 << 2;
    QStringList back = smallEdits(6, 8'000, 4);
    back.append(back.first()); // a restore brings the first text back: stored once
    back.append(edited(back.first(), 77));
    QTest::newRow("back to an earlier text and on from it") << back << 1 << 1;
    QStringList emptied = smallEdits(3, 6'000, 5);
    emptied.append(QString());
    emptied.append(emptied.at(1) + QStringLiteral("续写"));
    QTest::newRow("emptied and written again") << emptied << 3 << 2;
    QStringList growing;
    for (int i = 1; i <= 10; ++i)
        growing.append(prose(600 * i, 6)); // typed on at the end
    QTest::newRow("typed on at the end") << growing << 4 << 1;
    QStringList odd = smallEdits(4, 3'000, 7);
    odd.append(odd.last() + QStringLiteral("😀\u3000\r\n\t末"));
    QTest::newRow("emoji, tabs and line breaks") << odd << 1 << 1;
}

void VersionDeltasTest::chainsRoundTrip()
{
    QFETCH(QStringList, texts);
    QFETCH(int, wholeAtMost);
    QFETCH(int, wholeAtLeast);
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    const Taken taken = takeAll(machine, hand, 1, texts);
    QCOMPARE(taken.ids.size(), texts.size());
    QCOMPARE(unreadable(machine, taken), QString());
    sqlite3 *db = machine.database().handle();
    const qint64 whole = scalar(db, "SELECT COUNT(*) FROM texts WHERE base IS NULL");
    QVERIFY2(whole >= wholeAtLeast && whole <= wholeAtMost, qPrintable(QString::number(whole)));
    QCOMPARE(wrongDepths(db), 0);

    // A fresh run reads the same from the file alone.
    machine.close();
    TimeMachine again(hand.clock());
    QVERIFY(again.open(dir.file(QStringLiteral("写作记录.db"))));
    QCOMPARE(unreadable(again, taken), QString());
}

void VersionDeltasTest::chainLengthStaysBounded()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    const Taken taken = takeAll(machine, hand, 1, smallEdits(53, 30'000, 8));
    sqlite3 *db = machine.database().handle();
    QCOMPARE(longestChain(db), text_blobs::kLongestChain);
    // One whole text; the rest are deltas, on the version before or, where that chain is full, on the
    // whole text: all far smaller than it.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts WHERE base IS NULL"), 1);
    QVERIFY(scalar(db, "SELECT MAX(LENGTH(data)) FROM texts WHERE base IS NOT NULL") * 4
            < scalar(db, "SELECT LENGTH(data) FROM texts WHERE base IS NULL"));
    QVERIFY(scalar(db, "SELECT COUNT(*) FROM texts WHERE base IS NOT NULL AND LENGTH(data) < 200") > 20);
    QCOMPARE(wrongDepths(db), 0);
    QCOMPARE(unreadable(machine, taken), QString());
}

void VersionDeltasTest::wholeRowsOfTheEarlierFormatStillRead()
{
    // A file as the program wrote it before deltas: schema version 2, every text whole.
    test::ProgramDirFixture dir;
    const QString path = dir.file(QStringLiteral("写作记录.db"));
    const QStringList texts = smallEdits(3, 10'000, 9);
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        for (int step = 0; step < 2; ++step)
            QCOMPARE(sqlite3_exec(db, companionMigrations()[size_t(step)].sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version=2;"
                         "INSERT INTO chapters (id, recno, name, created) VALUES (1, 1, '第一章', 0)",
                     nullptr, nullptr, nullptr);
        for (int i = 0; i < texts.size(); ++i) {
            SqliteStatement text(db, "INSERT INTO texts (id, hash, length, data) VALUES (?1, ?2, ?3, ?4)");
            text.bind(1, i + 1);
            text.bindBlob(2, text_blobs::hashOf(texts[i]));
            text.bind(3, texts[i].size());
            text.bindBlob(4, text_blobs::compress(texts[i]));
            QCOMPARE(text.step(), SQLITE_DONE);
            SqliteStatement version(db, "INSERT INTO versions (chapter, taken, reason, name, text, chars, added, removed)"
                                        " VALUES (1, ?1, 2, '第一章', ?2, 0, 0, 0)");
            version.bind(1, QDateTime(QDate(2026, 2, 1), QTime(9, i)).toMSecsSinceEpoch());
            version.bind(2, i + 1);
            QCOMPARE(version.step(), SQLITE_DONE);
        }
        sqlite3_close(db);
    }
    HandClock hand;
    hand.now = QDateTime(QDate(2026, 2, 1), QTime(9, 10));
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(path));
    QCOMPARE(machine.takeMessage(), QString());
    QCOMPARE(machine.database().schemaVersion(), int(companionMigrations().size()));
    const QList<VersionInfo> old = machine.versions().versions(1);
    QCOMPARE(old.size(), texts.size());
    Taken taken{{}, texts};
    for (qsizetype i = old.size() - 1; i >= 0; --i)
        taken.ids.append(old[i].id);
    QCOMPARE(unreadable(machine, taken), QString());

    // The next version stands on the newest old row.
    const QString next = edited(texts.last(), 99);
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), next, VersionReason::StillChanging));
    sqlite3 *db = machine.database().handle();
    QCOMPARE(scalar(db, "SELECT base FROM texts WHERE id = (SELECT MAX(id) FROM texts)"), 3);
    taken.ids.append(machine.versions().versions(1).first().id);
    taken.texts.append(next);
    // Thinning keeps the newest of that day only, so the old rows under it go and it is stored whole.
    hand.now = hand.now.addDays(40);
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), edited(next, 100), VersionReason::StillChanging));
    QCOMPARE(machine.versions().thin(), 3);
    const QList<VersionInfo> kept = machine.versions().versions(1);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(machine.versions().read(kept.last().id).value(), next);
    QCOMPARE(machine.versions().read(kept.first().id).value(), edited(next, 100));
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts"), 2);
}

void VersionDeltasTest::thinningKeepsEveryChainWhole_data()
{
    // 40 versions: version 0 whole, the rest deltas, in short chains that branch from it.
    QTest::addColumn<QList<int>>("dropped");
    QTest::newRow("in the middle") << QList<int>{5, 6, 7};
    QTest::newRow("the whole text every chain starts from") << QList<int>{0};
    QTest::newRow("at the start, whole text and all") << QList<int>{0, 1, 2};
    QTest::newRow("a delta and the one on it") << QList<int>{16, 17};
    QTest::newRow("at the end, just before the newest") << QList<int>{36, 37, 38};
    QTest::newRow("seven in a row") << QList<int>{12, 13, 14, 15, 16, 17, 18};
    QList<int> most;
    for (int i = 0; i < 39; ++i) {
        if (i != 3 && i != 20)
            most.append(i);
    }
    QTest::newRow("all but three") << most;
}

void VersionDeltasTest::thinningKeepsEveryChainWhole()
{
    QFETCH(QList<int>, dropped);
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    const QStringList texts = smallEdits(40, 12'000, 10);
    // The keeping rule keeps the newest of each hour beyond 48 hours: a dropped version shares its
    // hour with the next one, a kept one ends its hour.
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    Taken taken;
    int hour = 0;
    for (int i = 0; i < texts.size(); ++i) {
        hand.now = start.addSecs(3600LL * hour + 60LL * i % 3600);
        QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), texts[i], VersionReason::StillChanging));
        if (!dropped.contains(i)) {
            taken.ids.append(machine.versions().versions(1).first().id);
            taken.texts.append(texts[i]);
            ++hour;
        }
    }
    sqlite3 *db = machine.database().handle();
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts WHERE base IS NULL"), 1);

    hand.now = start.addDays(5);
    QCOMPARE(machine.versions().thin(), dropped.size());
    QCOMPARE(machine.versions().versions(1).size(), taken.ids.size());
    QCOMPARE(unreadable(machine, taken), QString());
    // The dropped texts are gone; what is left is one row per kept version, in bounded, honest chains.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts"), taken.ids.size());
    QVERIFY(longestChain(db) <= text_blobs::kLongestChain);
    QCOMPARE(wrongDepths(db), 0);
    // The chapter goes on from its newest version, still as a delta.
    const QString next = edited(texts.last(), 500);
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), next, VersionReason::StillChanging));
    QVERIFY(scalar(db, "SELECT base FROM texts WHERE id = (SELECT MAX(id) FROM texts)") > 0);
    taken.ids.append(machine.versions().versions(1).first().id);
    taken.texts.append(next);
    QCOMPARE(unreadable(machine, taken), QString());
}

void VersionDeltasTest::damagedBaseIsToldAndLosesNothingElse_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("garbage bytes") << QStringLiteral("garbage");
    QTest::newRow("another text's whole frame") << QStringLiteral("other");
    QTest::newRow("the row is gone") << QStringLiteral("gone");
}

void VersionDeltasTest::damagedBaseIsToldAndLosesNothingElse()
{
    QFETCH(QString, damage);
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    // Chapter 1: version 0 whole, version 3 a delta on it and version 4 a delta on 3; chapter 2 beside.
    const Taken first = takeAll(machine, hand, 1, smallEdits(20, 15'000, 11));
    const Taken second = takeAll(machine, hand, 2, smallEdits(5, 15'000, 12));
    QCOMPARE(first.ids.size(), 20);
    sqlite3 *db = machine.database().handle();
    QList<qint64> rows;
    for (const qint64 id : first.ids)
        rows.append(textIdOf(db, id));
    {
        SqliteStatement baseOf(db, "SELECT base FROM texts WHERE id = ?1");
        baseOf.bind(1, rows[4]);
        QVERIFY(baseOf.next());
        QCOMPARE(baseOf.integer(0), rows[3]);
    }
    if (damage == u"gone") {
        // As a damaged page would lose it: with the checks off, as SQLite itself would not.
        sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        SqliteStatement remove(db, "DELETE FROM texts WHERE id = ?1");
        remove.bind(1, rows[3]);
        QVERIFY(remove.run());
        sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    } else {
        SqliteStatement spoil(db, "UPDATE texts SET data = ?2 WHERE id = ?1");
        spoil.bind(1, rows[3]);
        spoil.bindBlob(2, damage == u"garbage" ? QByteArray("\x28\xb5\x2f\xfd损坏的数据").repeated(9)
                                               : text_blobs::compress(prose(15'000, 99)));
        QVERIFY(spoil.run());
    }

    // Version 3 and the version standing on it tell why, in Chinese.
    const Result<QString> damaged = machine.versions().read(first.ids[3]);
    QVERIFY(!damaged);
    QVERIFY2(damaged.message().contains(QStringLiteral("损坏")) || damaged.message().contains(QStringLiteral("找不到")),
             qPrintable(damaged.message()));
    const Result<QString> standing = machine.versions().read(first.ids[4]);
    QVERIFY(!standing);
    QVERIFY2(standing.message().contains(QStringLiteral("依据的较早版本"))
                 && standing.message().contains(QStringLiteral("其他版本不受影响")),
             qPrintable(standing.message()));
    bool ok = true;
    QCOMPARE(machine.versions().text(first.ids[4], &ok), QString());
    QVERIFY(!ok);
    // Everything else reads as before.
    Taken intact = second;
    for (int i = 0; i < 20; ++i) {
        if (i != 3 && i != 4) {
            intact.ids.append(first.ids[i]);
            intact.texts.append(first.texts[i]);
        }
    }
    QCOMPARE(unreadable(machine, intact), QString());

    // Thinning keeps version 4, which stands on the damage, and 19: 4 cannot be re-stored, so the
    // rows under it stay; 19 is re-stored whole; the rest is thinned as usual.
    SqliteStatement age(db, "UPDATE versions SET taken = ?1 WHERE id = ?2");
    for (int i = 0; i < 20; ++i) {
        age.bind(1, QDateTime(QDate(2026, 1, i <= 4 ? 1 : 2), QTime(12, 0)).toMSecsSinceEpoch());
        age.bind(2, first.ids[i]);
        QVERIFY(age.run());
        age.reset();
    }
    hand.now = hand.now.addDays(1);
    QCOMPARE(machine.versions().thin(), 18);
    QCOMPARE(machine.versions().versions(1).size(), 2);
    QCOMPARE(machine.versions().read(first.ids[4]).message(), standing.message());
    QCOMPARE(machine.versions().read(first.ids[19]).value(), first.texts[19]);
    QCOMPARE(unreadable(machine, second), QString());
    // (A lost row leaves the whole text under it to nobody: it goes.)
    const QList<int> left = damage == u"gone" ? QList<int>{4, 19} : QList<int>{0, 3, 4, 19};
    for (int i = 0; i < 20; ++i) {
        SqliteStatement exists(db, "SELECT COUNT(*) FROM texts WHERE id = ?1");
        exists.bind(1, rows[i]);
        QVERIFY(exists.next());
        QVERIFY2(exists.integer(0) == (left.contains(i) ? 1 : 0), qPrintable(QString::number(i)));
    }
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts"), left.size() + second.ids.size());

    // New versions go on as usual.
    const QString next = edited(first.texts.last(), 300);
    QVERIFY(machine.versions().take(1, QStringLiteral("第一章"), next, VersionReason::StillChanging));
    QCOMPARE(machine.versions().read(machine.versions().versions(1).first().id).value(), next);
}

void VersionDeltasTest::recycledChapterKeepsItsDeltaVersions()
{
    test::ProgramDirFixture dir;
    HandClock hand;
    TimeMachine machine(hand.clock());
    QVERIFY(machine.open(dir.file(QStringLiteral("写作记录.db"))));
    // Chapter 4 grows by small edits; chapter 5 is a copy of its sixth version, edited on from there,
    // so its versions stand on texts of chapter 4's.
    const QStringList texts = smallEdits(10, 12'000, 13);
    const Taken deleted = takeAll(machine, hand, 4, texts);
    const Taken copy = takeAll(machine, hand, 5, {texts[5], edited(texts[5], 40), edited(edited(texts[5], 40), 41)});
    sqlite3 *db = machine.database().handle();
    QVERIFY(scalar(db, "SELECT COUNT(*) FROM texts WHERE base IS NOT NULL") >= 10);

    // Chapter 4 is deleted and restored onto record 9 with its versions.
    QVERIFY(machine.recycleBin().add(4, QStringLiteral("第四章"), texts.last(), 4));
    const QList<RecycledChapter> entries = machine.recycleBin().entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(machine.recycleBin().read(entries.first().id).value(), texts.last());
    QVERIFY(machine.recycleBin().restored(entries.first().id, 9));
    QCOMPARE(machine.versions().versions(9).size(), texts.size());
    QCOMPARE(unreadable(machine, deleted), QString());

    // Deleted again and purged 31 days later: its versions go, chapter 5's stay readable.
    QVERIFY(machine.recycleBin().add(9, QStringLiteral("第四章"), texts.last(), 4));
    hand.now = hand.now.addDays(31);
    QCOMPARE(machine.recycleBin().purge(), 1);
    QVERIFY(machine.versions().versions(9).isEmpty());
    QCOMPARE(unreadable(machine, copy), QString());
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM texts"), copy.ids.size());
    QCOMPARE(wrongDepths(db), 0);
}

QTEST_GUILESS_MAIN(VersionDeltasTest)
#include "test_version_deltas.moc"
