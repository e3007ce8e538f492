// The platform layer: text codec, whole-file IO, program directory and the record database engine.
#include "platform/file_io.h"
#include "platform/program_dir.h"
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <sqlite3.h>

using namespace aurvane;

namespace {
// The writers: the one for single files, the deferred one for batches (plus syncFolder()), and the
// one that trades places with a spare (the auto-save).
enum Writer { Atomic, Deferred, Swapped };

// Gives the three writers one return type so that the same test body can run over them. The swap
// writer's value is dropped, while its failure message is passed on.
Result<> writeWith(int writer, const QString &path, const QByteArray &data)
{
    switch (writer) {
    case Deferred: return writeFileAtomicallyDeferred(path, data);
    case Swapped: {
        const Result<SwapWrite> result = writeFileBySwap(path, data);
        return result ? Result<>() : Result<>::failure(result.message());
    }
    default: return writeFileAtomically(path, data);
    }
}

// Shared rows: a test that uses them runs once per writer, and its function tag tells which one
// failed.
void addWriterRows()
{
    QTest::addColumn<int>("writer");
    QTest::newRow("atomic") << int(Atomic);
    QTest::newRow("deferred") << int(Deferred);
    QTest::newRow("swapped") << int(Swapped);
}
} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codecRoundTrip_data();
    void codecRoundTrip();
    void codecGbkBytesForGbkText();
    void invalidBytesDecodeWithoutLoss();
    void encoderAgreesWithSystemConverter();
    void decoderAgreesWithSystemConverter();
    void atomicWriteReplacesWholeFile_data() { addWriterRows(); }
    void atomicWriteReplacesWholeFile();
    void atomicWriteReportsMissingFolder_data() { addWriterRows(); }
    void atomicWriteReportsMissingFolder();
    void swapWriteStartsAtFirstChangedByte();
    void readMissingFileGivesEmptyBytes();
    void programPathsFollowOverride();
    void recordCursorWalk();
    void recordWriteReadAndCompaction();
    void recordOpenFailures_data();
    void recordOpenFailures();
    void recordCheckpointFoldsLogIntoFile();
    void recordWritesSurviveReopen();
    void recordFileWithSmallPages_data();
    void recordFileWithSmallPages();
};

void PlatformTest::codecRoundTrip_data()
{
    QTest::addColumn<QString>("widgetText");
    QTest::addColumn<QByteArray>("diskBytes");
    QTest::newRow("empty") << QString() << QByteArray();
    // Each LF in the widget text is CR LF on disk, so 6 characters become 8 bytes, and reading
    // turns them back.
    QTest::newRow("ascii lines") << QStringLiteral("ab\ncd\n") << QByteArray("ab\r\ncd\r\n");
    QTest::newRow("chinese") << QStringLiteral("第一章\n　　开始") << QByteArray("\xb5\xda\xd2\xbb\xd5\xc2\r\n\xa1\xa1\xa1\xa1\xbf\xaa\xca\xbc");
    // The emoji is two QChars in memory and one four-byte form on disk.
    QTest::newRow("emoji keeps four bytes") << QStringLiteral("a😀") << QByteArray("a\x94\x39\xfc\x36");
}

void PlatformTest::codecRoundTrip()
{
    QFETCH(QString, widgetText);
    QFETCH(QByteArray, diskBytes);
    // Each row is checked in both directions, so its text may hold only characters that come back
    // unchanged from disk.
    QCOMPARE(toDiskText(widgetText), diskBytes);
    QCOMPARE(fromDiskText(diskBytes), widgetText);
}

void PlatformTest::codecGbkBytesForGbkText()
{
    // "，" U+FF0C is A3 AC in GBK; "。" U+3002 is A1 A3.
    QCOMPARE(encodeGb18030(u"，。"), QByteArray("\xa3\xac\xa1\xa3"));
    QVERIFY(isValidGb18030(QByteArray("\xa3\xac")));
    // 0xFF can't begin a character in GB18030, so the very first byte already makes this invalid.
    QVERIFY(!isValidGb18030(QByteArray("\xff\xff\x80")));
}

void PlatformTest::invalidBytesDecodeWithoutLoss()
{
    // The bad byte stands right before the CR LF and must not swallow it. Only the text on both
    // sides is checked; what the byte itself turns into is left open.
    const QString text = fromDiskText(QByteArray("ok\xff\r\nnext"));
    QVERIFY(text.startsWith(u"ok"));
    QVERIFY(text.endsWith(u"\nnext"));
    // A character cut off at the very end is shown, not dropped.
    QCOMPARE(decodeGb18030(QByteArray("a\xb5")), QStringLiteral("a\uFFFD"));
}

void PlatformTest::encoderAgreesWithSystemConverter()
{
    // Every BMP character and a spread of supplementary ones, against the system's GB18030 converter.
    QString all;
    // Steps by 1 up to U+FFFF, then by 997, which picks 1052 characters from the supplementary
    // planes. NUL is left out by starting at 1.
    for (char32_t cp = 1; cp < 0x110000; cp += (cp < 0x10000 ? 1 : 997)) {
        // Surrogates are halves of a pair and have no encoding of their own.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        all.append(QString::fromUcs4(&cp, 1));
    }
    QStringEncoder system("GB18030");
    // The encoder is held to the system's bytes first, so the round trip after it can't pass
    // merely because encoder and decoder share a mistake.
    QCOMPARE(encodeGb18030(all), system.encode(all));
    QCOMPARE(decodeGb18030(encodeGb18030(all)), all);
}

void PlatformTest::decoderAgreesWithSystemConverter()
{
    // Every two-byte form alone (valid or not), then all of them in one text with CR LF between
    // them, then texts with four-byte forms and broken bytes, against the system's converter. Each
    // input ends in a line break, so the converter holds nothing back.
    const auto system = [](const QByteArray &bytes) {
        // A fresh stateless decoder for each call keeps a broken input from affecting the next
        // one.
        QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
        return QString(decoder.decode(bytes));
    };
    // The 26,624 pairs are counted rather than compared one by one, which gives a single result
    // for the whole table.
    int mismatches = 0;
    QByteArray all;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        // Trail bytes from 0x30 to 0x39 are the second byte of four-byte forms, so the range also
        // covers such forms broken off after two bytes.
        for (int trail = 0x30; trail <= 0xFF; ++trail) {
            const QByteArray pair{char(lead), char(trail)};
            const QByteArray line = pair + '\n';
            const QString expected = system(line);
            if (decodeGb18030(line) != expected)
                ++mismatches;
            // Exactly one character plus the line feed means a valid pair. Pairs that decode to a
            // replacement character, or to more than one character, stay out of the joined text.
            if (expected.size() == 2 && expected.at(0) != QChar::ReplacementCharacter)
                all += pair + "\r\n";
        }
    }
    QCOMPARE(mismatches, 0);
    // Not const, because replace() two lines down changes it in place. The comparison with the CR
    // LF still in it therefore has to come first.
    QString expected = system(all);
    QCOMPARE(decodeGb18030(all), expected);
    QCOMPARE(fromDiskText(all), expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A four-byte form between ordinary text, a stray byte before a good pair, and lead bytes cut
    // off by a line break.
    for (const QByteArray &mixed : {QByteArray("\xb5\xda\x94\x39\xfc\x36\r\nx"), QByteArray("a\x80\xb5\xda\n"),
                                    QByteArray("\xb5\r\n\xda\n")})
        QCOMPARE(decodeGb18030(mixed), system(mixed));
    // No line break ends this input, so the system's converter might hold the last byte back. The
    // expected text is written out instead.
    QCOMPARE(decodeGb18030("\xb5\xda\x81"), QStringLiteral("第\uFFFD"));
}

// The auto-save's writer: the caller says how much of the spare already matches; a spare removed or
// cut short behind its back is written whole, never with a hole.
void PlatformTest::swapWriteStartsAtFirstChangedByte()
{
    test::ProgramDirFixture dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    const QString spare = dir.file(QStringLiteral(".a.txt.aurvane-spare"));
    // There is no target yet at the first call. From the second on, the new bytes go into the
    // spare, which then trades places with the target.
    QVERIFY(writeFileBySwap(path, "first version"));
    const Result<SwapWrite> second = writeFileBySwap(path, "second");
    QVERIFY(second.ok());
    QCOMPARE(second.value(), SwapWrite::Traded);
    // After a trade the spare holds the version before the current one, and that is what the next
    // caller's matching length refers to.
    QCOMPARE(readWholeFile(spare), QByteArray("first version"));

    // The spare holds "first version": its first 6 bytes are those of "first draft".
    QVERIFY(writeFileBySwap(path, "first draft", 6));
    // "first version" has 13 bytes and "first draft" 11. If the spare were not cut to the new
    // size, the file would end in a leftover "on".
    QCOMPARE(readWholeFile(path), QByteArray("first draft"));
    QVERIFY(writeFileBySwap(path, "second!", 6)); // the spare held "second"
    QCOMPARE(readWholeFile(path), QByteArray("second!"));
    // All 5 bytes are said to match already, so shortening the file is the only change left to
    // make.
    QVERIFY(writeFileBySwap(path, "first", 5)); // shorter than "first draft": the rest is cut off
    QCOMPARE(readWholeFile(path), QByteArray("first"));

    // Someone removed the spare: a claim that 3 bytes match is not believed.
    QVERIFY(QFile::remove(spare));
    // Trusting the 3 here would leave three bytes of nothing before "123".
    QVERIFY(writeFileBySwap(path, "xyz123", 3));
    QCOMPARE(readWholeFile(path), QByteArray("xyz123"));
    // Or cut it short.
    QVERIFY(QFile::resize(spare, 1));
    QVERIFY(writeFileBySwap(path, "abcdef", 5));
    QCOMPARE(readWholeFile(path), QByteArray("abcdef"));
}

void PlatformTest::atomicWriteReplacesWholeFile()
{
    QFETCH(int, writer);
    test::ProgramDirFixture dir;
    const QString path = dir.file(QStringLiteral("a.txt"));
    // Starting with 1000 bytes means that the next write has to shrink the file.
    QVERIFY(writeWith(writer, path, QByteArray(1000, 'x')));
    // What a crash in the middle of an earlier deferred write leaves beside the target.
    dir.write(QStringLiteral("a.txt.aurvane-part"), "half");
    const Result<> result = writeWith(writer, path, "short");
    QVERIFY(result.ok());
    QVERIFY(result.message().isEmpty());
    // Called for every writer, though only the deferred one leaves this step to its caller.
    QVERIFY(syncFolder(dir.path()));
    QCOMPARE(readWholeFile(path), QByteArray("short"));
    QStringList expected{QStringLiteral("a.txt")};
    // The deferred writer uses this same name for its own part file, so the leftover is
    // overwritten and renamed away. The other two don't touch it.
    if (writer != Deferred)
        expected.append(QStringLiteral("a.txt.aurvane-part"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), expected); // a spare is hidden
    // Longer again, shorter again: nothing of an earlier, longer version stays at the end.
    QVERIFY(writeWith(writer, path, "longer than short"));
    // The swap writer overwrites the version before last, so these 17 bytes land on the old 1000,
    // and "tiny" afterwards lands on "short".
    QCOMPARE(readWholeFile(path), QByteArray("longer than short"));
    QVERIFY(writeWith(writer, path, "tiny"));
    QCOMPARE(readWholeFile(path), QByteArray("tiny"));
}

void PlatformTest::atomicWriteReportsMissingFolder()
{
    QFETCH(int, writer);
    test::ProgramDirFixture dir;
    // The folder does not exist, and a writer must fail rather than create it.
    const QString path = dir.file(QStringLiteral("没有/a.txt"));
    const Result<> result = writeWith(writer, path, "x");
    QVERIFY(!result.ok());
    // The message has to name the full path in the system's own notation, whichever writer failed.
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(path)), qPrintable(result.message()));
    QVERIFY(result.message().startsWith(u"无法写入文件"));
}

void PlatformTest::readMissingFileGivesEmptyBytes()
{
    test::ProgramDirFixture dir;
    // A missing file and an empty one look the same to the caller; one who must tell them apart
    // has to check separately.
    QVERIFY(readWholeFile(dir.file(QStringLiteral("nothing"))).isEmpty());
    QVERIFY(readWholeFile(dir.path()).isEmpty()); // a folder is not a readable file
}

void PlatformTest::programPathsFollowOverride()
{
    // A space, quote, ampersand and percent sign in the folder name show that paths are passed on
    // without being escaped or expanded.
    test::ProgramDirFixture dir(QStringLiteral("有 空格&'%"));
    QCOMPARE(programDir(), dir.path());
    QCOMPARE(paths::chapterDatabase(), dir.path() + QStringLiteral("/小说数据/data.edb"));
    QCOMPARE(paths::autoSaveFile(), dir.path() + QStringLiteral("/自动保存/自动保存文件【勿删】.txt"));
    paths::createFolderSet();
    for (const QString &name : paths::createdFolderNames())
        QVERIFY2(QFileInfo(dir.file(name)).isDir(), qPrintable(name));
    // createFolderSet() leaves the database's folder alone, which is why tests that build a
    // database by hand make that folder themselves.
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("小说数据"))));
}

void PlatformTest::recordCursorWalk()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}, {QStringLiteral("C"), QString()}});
    RecordDatabase db;
    QVERIFY(db.open(paths::chapterDatabase()));
    QStringList names;
    QList<int> numbers;
    for (db.goTop(); !db.eof(); db.skip(1)) {
        names.append(db.readName());
        numbers.append(db.recordNumber());
    }
    QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Record numbers start at 1, so 0 is free to mean that the cursor is past the end, as checked
    // next.
    QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    QCOMPARE(db.recordNumber(), 0);
    db.skip(1); // past the last record stays there
    QVERIFY(db.eof());
}

void PlatformTest::recordWriteReadAndCompaction()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QString()}});
    RecordDatabase db;
    QVERIFY(db.open(paths::chapterDatabase()));
    // Appending also moves the cursor to the new record, so the reads and the write below act on
    // number 3.
    db.appendBlank();
    QCOMPARE(db.recordNumber(), 3);
    QCOMPARE(db.readName(), QString());
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // The name's leading spaces must be kept as well.
    QVERIFY(db.writeFields(QByteArray("\xb5\xda\0x", 4), QStringLiteral("  新章")));
    QCOMPARE(db.readText(), QByteArray("\xb5\xda\0x", 4));
    QCOMPARE(db.readName(), QStringLiteral("  新章"));

    db.goTop();
    // Marking only sets a flag on the current record. The count stays at 3 and the cursor still
    // stops there until removeDeleted().
    db.markDeleted();
    QVERIFY(db.isDeleted());
    QVERIFY(db.hasDeletedRecords());
    db.skip(1);
    QVERIFY(!db.isDeleted());
    QCOMPARE(db.recordCount(), 3); // marked records stay visited until compaction
    QVERIFY(db.removeDeleted());
    QCOMPARE(db.recordCount(), 2);
    db.goTop();
    QCOMPARE(db.readName(), QStringLiteral("B"));
    // Compaction closes the gap: with A gone, B moves from number 2 to 1. A record number kept
    // from before is no longer valid.
    QCOMPARE(db.recordNumber(), 1);
}

void PlatformTest::recordOpenFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // The values in angle brackets are not file content but signals to the test body, for no file
    // at all and for a database with a different table.
    QTest::newRow("missing") << QByteArray("<missing>") << QStringLiteral("不存在");
    // SQLite takes a file of zero bytes for an empty database, so the complaint is about the table
    // and not about damage.
    QTest::newRow("zero bytes") << QByteArray() << QStringLiteral("章节表");
    QTest::newRow("text file") << QByteArray("第一章\r\n").repeated(300) << QStringLiteral("损坏");
    QTest::newRow("no records table") << QByteArray("<other table>") << QStringLiteral("章节表");
}

void PlatformTest::recordOpenFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    test::ProgramDirFixture dir;
    const QString path = paths::chapterDatabase();
    // The folder is made for every row, so in the "missing" case only the file itself is absent.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (content == "<other table>") {
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    } else if (content != "<missing>") {
        dir.write(QStringLiteral("小说数据/data.edb"), content);
    }
    // Content and file list are noted before the attempt. A failed open must neither create a
    // database nor change one, nor leave a log or journal beside it.
    const QByteArray before = readWholeFile(path);
    const QStringList filesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

    ChapterBook book;
    const Result<> opened = book.open(path);
    QVERIFY(!opened);
    QVERIFY2(opened.message().contains(expected), qPrintable(opened.message()));
    QVERIFY2(opened.message().contains(QDir::toNativeSeparators(path)), qPrintable(opened.message()));
    QVERIFY(!book.isOpen());
    QCOMPARE(readWholeFile(path), before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), filesBefore);
}

void PlatformTest::recordCheckpointFoldsLogIntoFile()
{
    // While the database is open its writes sit in the log beside it; after a checkpoint the file
    // alone holds them.
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("A"), QString()}});
    RecordDatabase db;
    QVERIFY(db.open(paths::chapterDatabase()));
    // open() leaves the cursor on the first record, so this writes to "A" without goTop().
    QVERIFY(db.writeFields(encodeGb18030(u"正文"), QStringLiteral("甲")));
    // Copies the database file without its log and reads the copy, showing what the file holds by
    // itself. The old copy is removed first because QFile::copy() does not overwrite.
    const auto fileAloneText = [&] {
        const QString copy = dir.file(QStringLiteral("copy.edb"));
        QFile::remove(copy);
        QFile::copy(paths::chapterDatabase(), copy);
        RecordDatabase alone;
        return alone.open(copy) ? decodeGb18030(alone.readText()) : QStringLiteral("(unreadable)");
    };
    // The write is not in the file yet. A copy that can't be opened gives "(unreadable)" and so
    // can't pass for the empty text expected here.
    QCOMPARE(fileAloneText(), QString());
    QVERIFY(db.checkpoint());
    QCOMPARE(fileAloneText(), QStringLiteral("正文"));
    QVERIFY(db.checkpoint()); // nothing pending: a no-op
}

void PlatformTest::recordWritesSurviveReopen()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("A"), QString()}});
    {
        // The inner scope closes the database at its end without an explicit checkpoint(); the
        // write has to survive that alone.
        RecordDatabase db;
        QVERIFY(db.open(paths::chapterDatabase()));
        QVERIFY(db.writeFields(encodeGb18030(u"正文"), QStringLiteral("甲")));
    }
    RecordDatabase again;
    QVERIFY(again.open(paths::chapterDatabase()));
    QCOMPARE(decodeGb18030(again.readText()), QStringLiteral("正文"));
    QCOMPARE(again.readName(), QStringLiteral("甲"));
}

void PlatformTest::recordFileWithSmallPages_data()
{
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<int>("pagesAfter");
    // 65536 is the largest page size SQLite supports.
    QTest::newRow("alone: rewritten once with large pages") << false << 65536;
    QTest::newRow("held by another program: kept as it is") << true << 4096;
}

void PlatformTest::recordFileWithSmallPages()
{
    // A chapter database as earlier versions made it: SQLite's default 4 kB pages, left in WAL mode,
    // a long chapter spread over overflow pages, one record marked deleted.
    QFETCH(bool, heldElsewhere);
    QFETCH(int, pagesAfter);
    test::ProgramDirFixture dir;
    const QString path = paths::chapterDatabase();
    // 100,000 characters of two bytes each make 200,000 bytes, or about fifty pages of 4096.
    const QByteArray longText = encodeGb18030(QString(100'000, QChar(u'字')));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The page size has to be set before the first table is created, since it is fixed from then
    // on outside a rebuild. The rows get recno 1, 2 and 3; "姓名" holds the name and "学号" the text.
    QCOMPARE(sqlite3_exec(raw,
                          "PRAGMA page_size=4096;"
                          "CREATE TABLE records (recno INTEGER PRIMARY KEY, deleted INTEGER NOT NULL DEFAULT 0,"
                          " \"姓名\" TEXT NOT NULL DEFAULT '', \"学号\" BLOB NOT NULL DEFAULT x'');"
                          "INSERT INTO records (\"姓名\") VALUES ('一'), ('二');"
                          "INSERT INTO records (deleted, \"姓名\") VALUES (1, '删');"
                          "PRAGMA journal_mode=WAL;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_stmt *fill = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE records SET \"学号\" = ?1 WHERE recno = 2", -1, &fill, nullptr);
    // SQLITE_STATIC means that SQLite keeps only the pointer, so longText must stay alive and
    // unchanged until the statement has run.
    sqlite3_bind_blob(fill, 1, longText.constData(), int(longText.size()), SQLITE_STATIC);
    QCOMPARE(sqlite3_step(fill), SQLITE_DONE);
    sqlite3_finalize(fill);
    // In the held case this connection stays open through the block below and plays the other
    // program. Otherwise it is closed, and the null pointer turns the later sqlite3_close() into a
    // no-op.
    if (!heldElsewhere) {
        sqlite3_close(raw);
        raw = nullptr;
    }
    // Asks through a new connection, so the answer comes from the file and not from a setting of
    // an earlier connection. A failed query gives 0, which matches neither row.
    const auto pageSizeOnDisk = [&] {
        sqlite3 *probe = nullptr;
        sqlite3_open(path.toUtf8().constData(), &probe);
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(probe, "PRAGMA page_size", -1, &query, nullptr);
        const int size = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : 0;
        sqlite3_finalize(query);
        sqlite3_close(probe);
        return size;
    };

    QElapsedTimer opening;
    opening.start();
    {
        RecordDatabase db;
        QVERIFY(db.open(path));
        // Opening must give up on the rewrite at once if the file is held, and not sit out a lock
        // timeout.
        QVERIFY2(opening.elapsed() < 1500, "waited for the other program's hold"); // not a speed check
        // The ids stay the same whether or not the file was rewritten, and the record marked
        // deleted is still among them.
        QCOMPARE(db.recordIds(), (QList<qint64>{1, 2, 3}));
        db.goTop();
        QCOMPARE(db.readName(), QStringLiteral("一"));
        db.skip(1);
        QCOMPARE(db.readText(), longText);
        db.skip(1);
        QVERIFY(db.isDeleted());
        db.goTop();
        // Writing must work in both cases, even while the other connection is open.
        QVERIFY(db.writeFields(encodeGb18030(u"新写的"), QStringLiteral("一")));
    }
    // Both connections are closed by now, so the page size and the contents are checked on a file
    // that nobody holds.
    sqlite3_close(raw);
    QCOMPARE(pageSizeOnDisk(), pagesAfter);
    RecordDatabase again;
    QVERIFY(again.open(path));
    // The new text and the long one are read again after reopening: neither a rewrite nor the
    // closing may lose anything.
    QCOMPARE(decodeGb18030(again.readText()), QStringLiteral("新写的"));
    again.skip(1);
    QCOMPARE(again.readText(), longText);
}

// Unlike QTEST_APPLESS_MAIN, this creates an application object before the tests run.
QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
