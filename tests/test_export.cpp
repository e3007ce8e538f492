// Export of the novel to EPUB, DOCX and TXT: the core writers, the command line and the window
// 导出作品, checked by reading the files back with independent readers (epubcheck, python-docx).
#include "command_run.h"
#include "database_checks.h"
#include "corpus.h"
#include "program_dir_fixture.h"
#include "program_process.h"
#include "typing.h"
#include "writing_host.h"

#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/export/chapter_range.h"
#include "storage/export/epub_export.h"
#include "writer/export/export_window.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QtTest>

#include <algorithm>

using namespace aurvane;

using Chapters = QList<QPair<QString, QString>>; // name, text in widget form (LF)

// Two routes are tested against the same expectations: exportRun starts the installed program with
// command line arguments, and WritingHost drives the export window with keys and mouse. The
// expected output is built by the helpers below from the chapter texts, not by the exporter, so a
// mistake in the writers cannot hide in both.
class ExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chapterRanges_data();
    void chapterRanges();
    void txtHoldsEveryChapterByteForByte_data();
    void txtHoldsEveryChapterByteForByte();
    void txtChapterRange();
    void epubPassesEpubcheckAndReadsBack();
    void docxReadsBackWithPythonDocx();
    void failsCleanly_data();
    void failsCleanly();
    void windowExportsSelectedChapterAsOnScreen();
    void windowRemembersChoicesAndExportsARange();
    void windowSaysWhyAndLeavesNoFile();
    void windowStaysResponsiveDuringALongExport();
    void layoutRulesShapeTheBookNotTheNovel();
};

namespace {

// Names and texts that break careless XML, and characters beyond the basic plane.
const Chapters kHostile = {
    {QStringLiteral("第1章 <风起> & \"云涌\" '𠀀' 😀"),
     QStringLiteral("　　他说：“a<b && c>d”，'单' \"双\"。\n\n    𪚥𠀀😀 末段\x01尾\n\t缩进\t中间制表\n</p><script>&amp;")},
    {QString(), QStringLiteral("只有正文，没有章名")},
    {QStringLiteral("第3章 空章"), QString()},
};

// Empty when there is no interpreter at all; the docx test then skips, and the window test leaves
// out reading the book back.
QString python()
{
    // Debian's own interpreter: the one python3-docx is installed for.
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable() ? QStringLiteral("/usr/bin/python3")
                                                                         : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons with
// non-empty expected bytes therefore fail for a missing file too.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY in a helper marks the test as failed but returns from this helper alone, and
// the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// epubcheck as Debian installs it: a jar, run here by the java launcher (running the jar itself
// needs binfmt support, which a container may lack). Empty when it is not installed.
QStringList epubcheckCommand()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("epubcheck"));
    if (found.isEmpty())
        return {};
    // The command may be a link to the jar, so links are resolved before looking at the ending.
    // Anything that is no jar is run directly as it was found.
    const QString real = QFileInfo(found).canonicalFilePath();
    if (!real.endsWith(QStringLiteral(".jar")))
        return {found};
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    // A jar without java is as good as not installed, and the empty list makes the test skip.
    return java.isEmpty() ? QStringList() : QStringList{java, QStringLiteral("-jar"), real};
}

QString crlf(QString text)
{
    // Expects text with plain LF. Text that already has CR LF would come out with a doubled CR.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// The novel in a temporary program directory with the real program beside it.
void createNovel(test::ProgramDirFixture &dir, const Chapters &chapters)
{
    Chapters stored;
    for (const auto &[name, text] : chapters)
        stored.append({name, crlf(text)}); // the fixture stores texts as given; the record holds CR LF
    dir.createDatabase(stored);
    dir.createFolders();
    // The copy has to be in place before a test takes its snapshot of the directory, or it would
    // show up there as a change.
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
}

// An empty list means the corpus is not there. The callers deal with that in their own ways: they
// skip, put in a small novel or go on with the hostile chapters alone.
Chapters corpusNovel(const QString &file)
{
    Chapters chapters;
    for (const test::CorpusChapter &chapter : test::corpusChapters(file))
        chapters.append({chapter.name, chapter.text});
    return chapters;
}

// What the book formats must show of a text: each non-blank line without its indent, and nothing XML forbids.
QStringList expectedParagraphs(const QString &text)
{
    QStringList paragraphs;
    for (QString line : text.split(u'\n')) {
        // Control characters go before the indent is measured, with the tab kept because XML
        // allows it. The hostile line with \x01 thus becomes 末段尾 at its end.
        line.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
        qsizetype from = 0;
        // Spaces, tabs and ideographic spaces count as indent at the start of a line only. The
        // tab-indented hostile line keeps the tab in its middle, and a line made of nothing else
        // gives no paragraph.
        while (from < line.size() && (line[from] == u' ' || line[from] == u'\t' || line[from] == QChar(0x3000)))
            ++from;
        if (from < line.size())
            paragraphs.append(line.mid(from));
    }
    return paragraphs;
}

QString expectedHeading(const QString &name)
{
    // A name that is empty or blank must still give a heading, or the chapter could not be found
    // in a table of contents.
    return name.trimmed().isEmpty() ? QStringLiteral("（无章名）") : name.trimmed();
}

QJsonObject readBack(const QString &script, const QString &file)
{
    QProcess process;
    process.start(python(), {QStringLiteral(AURVANE_TEST_DATA "/export/") + script, file});
    // A script that hangs, cannot start or ends with an error gives an empty object, with its
    // error text in the test log. The callers see it as an empty book or as values that do not
    // match.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(script), process.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QStringList strings(const QJsonArray &array)
{
    // A value that is no string becomes an empty one, so a wrong type in the JSON shows up as a
    // difference in the list.
    QStringList list;
    for (const QJsonValue &value : array)
        list.append(value.toString());
    return list;
}

// The file the TXT export must write, built here from its rule: name line, text, an empty line between.
QByteArray expectedTxt(const Chapters &chapters, const QString &encoding, const QString &lineEnds)
{
    QString text;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        // The separator goes before each chapter but the first. Chapter A with text x and chapter
        // B without text give A, x, an empty line and B, each with a line end: "A\nx\n\nB\n".
        if (i > 0)
            text += u'\n';
        text += chapters[i].first + u'\n' + chapters[i].second;
        // A chapter without text already ends with the line end after its name; another one here
        // would add an empty line.
        if (!chapters[i].second.isEmpty())
            text += u'\n';
    }
    // Done on the joined text, so the line ends after names and between chapters are converted
    // along with those inside the texts.
    if (lineEnds == u"crlf")
        text = crlf(text);
    // GB18030 output carries no byte order mark; of the three encodings utf-8-bom alone has one.
    if (encoding == u"gb18030")
        return encodeGb18030(text);
    const QByteArray utf8 = text.toUtf8();
    return encoding == u"utf-8-bom" ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
}

// The files that differ between two snapshots, for the failure message.
QByteArray changedFiles(const QMap<QString, test::FileState> &before, const QMap<QString, test::FileState> &after)
{
    QStringList changed;
    // The first pass finds new and altered files, but a deleted one has no entry in the later
    // snapshot. The second pass goes through the earlier snapshot for those.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || !(before.value(it.key()) == it.value()))
            changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(QStringLiteral("(gone) ") + it.key());
    }
    return changed.join(QStringLiteral(", ")).toUtf8();
}

test::CommandRun exportRun(const test::ProgramDirFixture &dir, QStringList arguments)
{
    // The list was taken by value, so putting the subcommand in front does not alter the caller's
    // arguments. The directory must come from createNovel, which places the program in it.
    arguments.prepend(QStringLiteral("export"));
    return test::runCommand(dir.path(), arguments);
}

} // namespace

void ExportTest::chapterRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    // Chapters count from 1, which leaves 0 free to mark a refused text.
    QTest::addColumn<int>("last"); // 0: refused
    QTest::addColumn<QString>("why");
    QTest::newRow("range") << QStringLiteral("3-9") << 3 << 9 << QString();
    QTest::newRow("one chapter") << QStringLiteral("5") << 5 << 5 << QString();
    QTest::newRow("whole novel") << QStringLiteral(" 1 - 10 ") << 1 << 10 << QString();
    QTest::newRow("full-width tilde") << QStringLiteral("2～4") << 2 << 4 << QString();
    QTest::newRow("backwards") << QStringLiteral("9-3") << 0 << 0 << QStringLiteral("起始章在结束章之后");
    QTest::newRow("from zero") << QStringLiteral("0-2") << 0 << 0 << QStringLiteral("第 1 章");
    // The rows assume a novel of ten chapters, the number handed to the parser below: 1-10 is the
    // widest range and 8-11 goes one too far.
    QTest::newRow("beyond the last") << QStringLiteral("8-11") << 0 << 0 << QStringLiteral("只有 10 章");
    QTest::newRow("not a range") << QStringLiteral("三到五") << 0 << 0 << QStringLiteral("起-止");
    QTest::newRow("open end") << QStringLiteral("3-") << 0 << 0 << QStringLiteral("起-止");
}

void ExportTest::chapterRanges()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, why);
    const Result<ChapterRange> range = parseChapterRange(text, 10);
    if (last == 0) {
        QVERIFY(!range);
        QVERIFY2(range.message().contains(why), qPrintable(range.message()));
        // A refusal has to repeat what was typed besides giving the reason.
        QVERIFY(range.message().contains(text));
        return;
    }
    QVERIFY2(range.ok(), qPrintable(range.message()));
    QCOMPARE(range.value(), (ChapterRange{first, last}));
}

void ExportTest::txtHoldsEveryChapterByteForByte_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("lineEnds");
    // No options at all: this row pins down the defaults of the command line.
    QTest::newRow("default: UTF-8 with BOM, CR LF") << QStringList() << QStringLiteral("utf-8-bom") << QStringLiteral("crlf");
    QTest::newRow("UTF-8, LF") << QStringList({QStringLiteral("--encoding"), QStringLiteral("utf-8"), QStringLiteral("--line-ends"),
                                               QStringLiteral("lf")})
                               << QStringLiteral("utf-8") << QStringLiteral("lf");
    QTest::newRow("GB18030, CR LF") << QStringList({QStringLiteral("--encoding"), QStringLiteral("gb18030")})
                                    << QStringLiteral("gb18030") << QStringLiteral("crlf");
    // The encoding is in capitals here and in small letters in the row above, so both spellings
    // must be accepted.
    QTest::newRow("GB18030, LF") << QStringList({QStringLiteral("--encoding"), QStringLiteral("GB18030"),
                                                 QStringLiteral("--line-ends"), QStringLiteral("lf")})
                                 << QStringLiteral("gb18030") << QStringLiteral("lf");
}

void ExportTest::txtHoldsEveryChapterByteForByte()
{
    QFETCH(QStringList, options);
    QFETCH(QString, encoding);
    QFETCH(QString, lineEnds);
    // Without the corpus this part is empty and the test still runs on the hostile chapters.
    Chapters chapters = corpusNovel(QStringLiteral("红楼梦.txt")).mid(0, 30);
    chapters += kHostile;
    test::ProgramDirFixture dir;
    createNovel(dir, chapters);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("红楼梦.txt"));
    // Taken after the novel and the program are in place and before the run, so that any
    // difference later comes from the export itself.
    const auto before = test::snapshotTree(dir.path());
    const test::CommandRun run = exportRun(dir, options + QStringList{QStringLiteral("--out"), target});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QByteArray written = readFile(target);
    const QByteArray expected = expectedTxt(chapters, encoding, lineEnds);
    // Sizes are compared first because two numbers are readable in a failure message, while the
    // bytes of a whole book are not. The contents then go through a plain comparison.
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    // Read back, every chapter is there as it was written (GB18030 keeps 𠀀 and 😀).
    const QString decoded = encoding == u"gb18030" ? decodeGb18030(written) : QString::fromUtf8(written);
    // A second look that does not depend on the joining rule in expectedTxt: each name and text
    // must be found as one unbroken piece in the decoded file.
    for (const auto &[name, text] : chapters)
        QVERIFY(decoded.contains(lineEnds == u"crlf" ? crlf(name + u'\n' + text) : name + u'\n' + text));
    const auto after = test::snapshotTree(dir.path());
    QVERIFY2(after == before, changedFiles(before, after).constData()); // the novel was only read
}

void ExportTest::txtChapterRange()
{
    const Chapters chapters = kHostile + Chapters{{QStringLiteral("第4章"), QStringLiteral("四")}, {QStringLiteral("第5章"), QStringLiteral("五")}};
    test::ProgramDirFixture dir;
    createNovel(dir, chapters);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("中间.txt"));
    const test::CommandRun run = exportRun(dir, {QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--chapters"),
                                                 QStringLiteral("3-4"), QStringLiteral("--out"), target});
    QCOMPARE(run.exitCode, 0);
    // The range 3-4 counts from 1 and includes both ends, so it is two chapters from index 2. The
    // first of them has no text, which also checks the empty line between it and the next.
    QCOMPARE(readFile(target), expectedTxt(chapters.mid(2, 2), QStringLiteral("utf-8-bom"), QStringLiteral("crlf")));
}

void ExportTest::epubPassesEpubcheckAndReadsBack()
{
    const QStringList epubcheck = epubcheckCommand();
    if (epubcheck.isEmpty())
        QSKIP("epubcheck (and java) is not installed (scripts/install-deps.sh installs it)");
    Chapters chapters = corpusNovel(QStringLiteral("三国演义.txt"));
    if (chapters.isEmpty())
        QSKIP("the corpus (tests/data/corpus/三国演义.txt) is not there");
    // Added after the corpus check, since the list would otherwise never be empty and the test
    // would not skip.
    chapters += kHostile;
    test::ProgramDirFixture dir;
    createNovel(dir, chapters);
    QTemporaryDir out;
    // The file name has spaces and an ampersand, and the author below has markup characters,
    // quotes and a character beyond the basic plane. The first tests the handling of paths, the
    // second the escaping in the metadata.
    const QString target = out.filePath(QStringLiteral("三国 演义 & 书.epub"));
    const QString author = QStringLiteral("罗贯中 <明> & \"某\" 𠀀");
    const test::CommandRun run = exportRun(dir, {QStringLiteral("--format"), QStringLiteral("epub"), QStringLiteral("--title"),
                                                 QStringLiteral("三国演义"), QStringLiteral("--author"), author, QStringLiteral("--out"), target});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    QProcess check;
    // Both output channels go into one report, so a message is found wherever the checker writes
    // it.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(epubcheck.first(), epubcheck.mid(1) << target);
    QVERIFY(check.waitForFinished(240000));
    const QByteArray report = check.readAll();
    QVERIFY2(check.exitCode() == 0, report.constData());
    // Warnings need a check of their own: the exit code was already fine at this point, and a book
    // with warnings is still not accepted.
    QVERIFY2(!report.contains("WARNING"), report.constData());

    const QJsonObject book = readBack(QStringLiteral("read_epub.py"), target);
    QVERIFY(!book.isEmpty());
    // An EPUB container must begin with the entry mimetype, uncompressed and without an extra
    // field, so that its type can be read at a fixed place in the file.
    QCOMPARE(book[u"first"].toString(), QStringLiteral("mimetype"));
    QVERIFY(book[u"firstStored"].toBool());
    QCOMPARE(book[u"firstExtra"].toInt(), 0);
    QCOMPARE(book[u"title"].toString(), QStringLiteral("三国演义"));
    QCOMPARE(book[u"creator"].toString(), author);
    QCOMPARE(book[u"language"].toString(), QStringLiteral("zh-CN"));
    // The same title and author give the same book to a reader's library.
    QCOMPARE(book[u"identifier"].toString(), bookIdentifier(QStringLiteral("三国演义"), author));
    // The author is part of the identifier: the same title without one must count as another book.
    QVERIFY(bookIdentifier(QStringLiteral("三国演义"), author) != bookIdentifier(QStringLiteral("三国演义"), QString()));
    const QStringList toc = strings(book[u"toc"].toArray());
    const QJsonArray read = book[u"chapters"].toArray();
    // The numbers are compared before the loop, which then can use one index for the chapters, the
    // table of contents and the headings read back.
    QCOMPARE(toc.size(), chapters.size());
    QCOMPARE(read.size(), chapters.size());
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        QCOMPARE(toc[i], expectedHeading(chapters[i].first));
        const QJsonObject chapter = read[i].toObject();
        QCOMPARE(chapter[u"heading"].toString(), expectedHeading(chapters[i].first));
        QCOMPARE(strings(chapter[u"paragraphs"].toArray()), expectedParagraphs(chapters[i].second));
    }
}

void ExportTest::docxReadsBackWithPythonDocx()
{
    // The module is tried out by importing it, because an interpreter alone does not tell whether
    // python-docx is there.
    if (python().isEmpty() || QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import docx")}) != 0)
        QSKIP("python3-docx is not installed (scripts/install-deps.sh installs it)");
    Chapters chapters = corpusNovel(QStringLiteral("三国演义.txt")).mid(0, 40);
    // A small novel of two paragraphs stands in for the corpus, so a missing corpus does not skip
    // this test as it does the EPUB one.
    if (chapters.isEmpty())
        chapters = {{QStringLiteral("第1章"), QStringLiteral("一\n二")}};
    chapters += kHostile;
    test::ProgramDirFixture dir;
    createNovel(dir, chapters);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("书.docx"));
    const QString title = QStringLiteral("演义 <上> & \"卷\"");
    const test::CommandRun run = exportRun(dir, {QStringLiteral("--title"), title, QStringLiteral("--author"), QStringLiteral("罗贯中"),
                                                 QStringLiteral("--out"), target}); // the format from the file's ending
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);

    const QJsonObject document = readBack(QStringLiteral("read_docx.py"), target);
    QVERIFY(!document.isEmpty());
    QCOMPARE(document[u"title"].toString(), title);
    QCOMPARE(document[u"author"].toString(), QStringLiteral("罗贯中"));
    // expectedParagraphs takes the typed indent away, so the indent has to come from the
    // document's formatting instead.
    QVERIFY(document[u"firstLineIndent"].toDouble() > 0);
    // Chapter by chapter: one Heading 1 with the name, on a new page after the first, then its paragraphs.
    const QJsonArray paragraphs = document[u"paragraphs"].toArray();
    // One position runs through the flat paragraph list of the whole document. Each round takes a
    // heading and then the paragraphs up to the next heading.
    qsizetype at = 0;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        QVERIFY(at < paragraphs.size());
        const QJsonObject heading = paragraphs[at++].toObject();
        QCOMPARE(heading[u"style"].toString(), QStringLiteral("Heading 1"));
        QCOMPARE(heading[u"text"].toString(), expectedHeading(chapters[i].first));
        // The first heading must not break the page, or the book would open with an empty one.
        QCOMPARE(heading[u"pageBreakBefore"].toBool(), i > 0);
        QStringList body;
        // Stops at the next heading or at the end of the document. A chapter without text stops at
        // once and leaves an empty body, which is what expectedParagraphs gives for it.
        while (at < paragraphs.size() && paragraphs[at].toObject()[u"style"].toString() != u"Heading 1") {
            QCOMPARE(paragraphs[at].toObject()[u"style"].toString(), QStringLiteral("Normal"));
            body.append(paragraphs[at++].toObject()[u"text"].toString());
        }
        QCOMPARE(body, expectedParagraphs(chapters[i].second));
    }
    // Everything was used up: no paragraph is left over after the last chapter.
    QCOMPARE(at, paragraphs.size());
}

void ExportTest::failsCleanly_data()
{
    QTest::addColumn<QStringList>("arguments"); // "OUT" stands for the target file
    QTest::addColumn<QString>("target");        // relative to the output folder
    QTest::addColumn<QString>("said");
    const QString out = QStringLiteral("OUT");
    QTest::newRow("backwards range") << QStringList({QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--chapters"),
                                                     QStringLiteral("9-3"), QStringLiteral("--out"), out})
                                     << QStringLiteral("书.txt") << QStringLiteral("起始章在结束章之后");
    // The test below stores three chapters, so 2-7 begins inside the novel and ends beyond it. The
    // message must state the real number.
    QTest::newRow("range beyond the novel") << QStringList({QStringLiteral("--chapters"), QStringLiteral("2-7"), QStringLiteral("--out"), out})
                                            << QStringLiteral("书.epub") << QStringLiteral("作品只有 3 章");
    QTest::newRow("unknown format") << QStringList({QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--out"), out})
                                    << QStringLiteral("书.pdf") << QStringLiteral("不认识的格式“pdf”");
    QTest::newRow("unknown encoding") << QStringList({QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--encoding"),
                                                      QStringLiteral("big5"), QStringLiteral("--out"), out})
                                      << QStringLiteral("书.txt") << QStringLiteral("不认识的编码");
    QTest::newRow("folder not there") << QStringList({QStringLiteral("--format"), QStringLiteral("docx"), QStringLiteral("--out"), out})
                                      << QStringLiteral("没有的文件夹/书.docx") << QStringLiteral("不存在");
    QTest::newRow("target is a folder") << QStringList({QStringLiteral("--format"), QStringLiteral("epub"), QStringLiteral("--out"), out})
                                        << QStringLiteral("已有文件夹") << QStringLiteral("这是一个文件夹");
    // Neither the target nor the arguments mention a file here; the message has to name the option
    // that is lacking.
    QTest::newRow("no target") << QStringList({QStringLiteral("--format"), QStringLiteral("epub")}) << QString()
                               << QStringLiteral("--out");
}

void ExportTest::failsCleanly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QString, said);
    test::ProgramDirFixture dir;
    createNovel(dir, kHostile);
    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("已有文件夹")));
    // A file of the same name from before stays as it was.
    const QString file = out.filePath(target);
    // The old file is written where a file can stand: the row must name a target, its folder must
    // exist and the target must not be the folder itself. In the other rows the output folder
    // stays without it.
    if (!target.isEmpty() && QFileInfo(file).dir().exists() && !QFileInfo(file).isDir())
        writeFile(file, "以前的文件");
    // The match is case-sensitive, so the option --out is left alone and just the placeholder is
    // replaced by the full path.
    arguments.replaceInStrings(QStringLiteral("OUT"), file);
    const auto novelBefore = test::snapshotTree(dir.path());
    // Taken after the old file was written, so the later comparison covers that its contents were
    // left alone.
    const auto outBefore = test::snapshotTree(out.path());

    const test::CommandRun run = exportRun(dir, arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // A refused export speaks through the error channel and the exit code; standard output stays
    // empty.
    QCOMPARE(run.out, QString());
    const auto outAfter = test::snapshotTree(out.path());
    QVERIFY2(outAfter == outBefore, changedFiles(outBefore, outAfter).constData()); // no file, no half file, no temporary
    const auto novelAfter = test::snapshotTree(dir.path());
    QVERIFY2(novelAfter == novelBefore, changedFiles(novelBefore, novelAfter).constData());
}

namespace {

// The window 导出作品 of a writing window, once it is open.
ExportWindow *exportWindowOf(test::WritingHost &host)
{
    ExportWindow *window = nullptr;
    // The condition stores what it finds, so after a successful wait the pointer is the window
    // that was seen visible. When time runs out the caller gets null, even for a window that
    // exists but is hidden.
    const bool shown =
        QTest::qWaitFor([&] { return (window = host.window->findChild<ExportWindow *>(QStringLiteral("导出作品"))) && window->isVisible(); });
    return shown ? window : nullptr;
}

// Controls are looked up by object name, which is Chinese and therefore passed as UTF-8. A wrong
// name or a wrong type T gives null.
template <typename T>
T *control(ExportWindow *window, const char *name)
{
    return window->findChild<T *>(QString::fromUtf8(name));
}

QAction *exportTool(test::WritingHost &host)
{
    for (QAction *action : host.window->tools()->tools()) {
        if (action->text() == u"导出作品…")
            return action;
    }
    // Null when the writing window does not offer the tool. The text must match to the last
    // character, including the ellipsis.
    return nullptr;
}

// Types the target into 导出到, clicks 导出 and waits for the end of the export.
bool exportTo(ExportWindow *window, const QString &target, QString *message = nullptr)
{
    auto *field = control<QLineEdit>(window, "导出到");
    // The field may already hold a path, and typed text would otherwise be added to it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    test::typeText(field, target);
    // The spy has to be there before the click, or the signal of an export that ends quickly would
    // be missed.
    QSignalSpy finished(window, &ExportWindow::exportFinished);
    QTest::mouseClick(control<QPushButton>(window, "导出"), Qt::LeftButton);
    // wait() reports new signals only. If the export ended during the click itself, the wait runs
    // out although the spy holds the signal, so the list is checked as well.
    if (!finished.wait(60000) && finished.isEmpty())
        return false;
    // The signal carries success first and the message second. After a timeout the function has
    // already returned false and the caller's message is unchanged.
    if (message)
        *message = finished.first().at(1).toString();
    return finished.first().at(0).toBool();
}

void rightClickChapter(test::WritingHost &host, int row, const QString &command)
{
    const QRect item = host.list->visualItemRect(host.list->item(row));
    // Set up before the event is sent, because an open menu can hold the caller in its own event
    // loop until it is closed. The timer then picks the command from inside that loop.
    QTimer::singleShot(100, [command] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions()) {
                if (action->text() == command) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Without the wanted entry the menu is closed, so it does not stay open and block the
            // test. The caller notices when no export window appears.
            menu->close();
        }
    });
    // Sent to the viewport, in whose coordinates visualItemRect gives the row.
    QContextMenuEvent event(QContextMenuEvent::Mouse, item.center(), host.list->viewport()->mapToGlobal(item.center()));
    QApplication::sendEvent(host.list->viewport(), &event);
}

} // namespace

void ExportTest::windowExportsSelectedChapterAsOnScreen()
{
    Chapters stored;
    for (const auto &[name, text] : kHostile)
        stored.append({name, crlf(text)});
    test::WritingHost host(true, stored);
    QVERIFY(host.showAndFocus(host.list));
    // Row 2 is the third hostile chapter, which has no text. Whatever text turns up in the
    // exported file was therefore typed in this test.
    QTest::mouseClick(host.list->viewport(), Qt::LeftButton, {}, host.list->visualItemRect(host.list->item(2)).center());
    QCOMPARE(host.list->currentRow(), 2);
    // Typed but not yet in its record: the export takes the chapter as it stands on screen.
    host.window->updateTimer()->stop();
    host.content->setFocus();
    test::typeText(host.content, QStringLiteral("屏幕上刚写的"));

    rightClickChapter(host, 2, QStringLiteral("导出所选章节…"));
    ExportWindow *window = exportWindowOf(host);
    QVERIFY(window);
    QVERIFY(control<QRadioButton>(window, "所选章节")->isChecked());
    QVERIFY(control<QRadioButton>(window, "所选章节")->isEnabled());
    // With nothing chosen before, the title offered is the name of the program's folder.
    QCOMPARE(control<QLineEdit>(window, "书名")->text(), QDir(host.dir.path()).dirName());
    QVERIFY(!control<QComboBox>(window, "编码")->isEnabled()); // TXT only
    auto *format = control<QComboBox>(window, "格式");
    format->setFocus();
    // End jumps to the last entry of a combo box. The three boxes are set with keys as a user
    // would do it, so their change signals are sent too.
    QTest::keyClick(format, Qt::Key_End); // 纯文本（TXT）
    QVERIFY(control<QComboBox>(window, "编码")->isEnabled());
    QTest::keyClick(control<QComboBox>(window, "编码"), Qt::Key_End); // GB18030
    QTest::keyClick(control<QComboBox>(window, "换行"), Qt::Key_End); // LF

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("第三章.txt"));
    QVERIFY(exportTo(window, target));
    // One chapter gives its name, its text and a line end, with no empty line around it. The bytes
    // must be GB18030 with LF, which shows that all three choices reached the writer.
    QCOMPARE(readFile(target), encodeGb18030(QStringLiteral("第3章 空章\n屏幕上刚写的\n")));
    // The button appears after a success; windowSaysWhyAndLeavesNoFile checks that it stays hidden
    // after a failure.
    QVERIFY(control<QPushButton>(window, "打开所在文件夹")->isVisible());
    QCOMPARE(control<QProgressBar>(window, "进度")->value(), control<QProgressBar>(window, "进度")->maximum());
    QVERIFY(control<QLabel>(window, "状态")->text().contains(QStringLiteral("第三章.txt")));
    window->close();
}

void ExportTest::windowRemembersChoicesAndExportsARange()
{
    Chapters stored;
    for (const auto &[name, text] : kHostile)
        stored.append({name, crlf(text)});
    stored.append({QStringLiteral("第4章 尾声"), QStringLiteral("完")});
    test::WritingHost host(true, stored);
    QVERIFY(host.showAndFocus(host.content));

    // From the writing window's tools (the hidden menu and 内容's right-click menu carry it).
    QAction *tool = exportTool(host);
    QVERIFY(tool);
    tool->trigger();
    ExportWindow *window = exportWindowOf(host);
    QVERIFY(window);
    QVERIFY(control<QRadioButton>(window, "全部章节")->isChecked());
    // The tool was started without choosing a chapter, so this choice is greyed out; the list's
    // right-click menu in the test above enables it.
    QVERIFY(!control<QRadioButton>(window, "所选章节")->isEnabled()); // nothing was selected for it
    auto *title = control<QLineEdit>(window, "书名");
    title->selectAll();
    test::typeText(title, QStringLiteral("风起 & 云涌"));
    test::typeText(control<QLineEdit>(window, "作者"), QStringLiteral("某人"));
    QTest::mouseClick(control<QRadioButton>(window, "章节范围"), Qt::LeftButton);
    // The two boxes can be edited once the range choice is clicked. Each old number is selected
    // first so that the typed one replaces it.
    for (auto [name, value] : {std::pair{"起始章", "2"}, std::pair{"结束章", "4"}}) {
        auto *box = control<QSpinBox>(window, name);
        QVERIFY(box->isEnabled());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(value));
    }
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("风起.epub"));
    QString message;
    QVERIFY2(exportTo(window, target, &message), qPrintable(message));
    window->close();

    // Reading the book back needs Python. Without it, the part about remembered choices below is
    // still tested.
    if (!python().isEmpty()) {
        const QJsonObject book = readBack(QStringLiteral("read_epub.py"), target);
        QCOMPARE(book[u"title"].toString(), QStringLiteral("风起 & 云涌"));
        QCOMPARE(book[u"creator"].toString(), QStringLiteral("某人"));
        // The range 2-4 begins with the chapter that has no name, so its placeholder heading comes
        // first.
        QCOMPARE(strings(book[u"toc"].toArray()),
                 QStringList({QStringLiteral("（无章名）"), QStringLiteral("第3章 空章"), QStringLiteral("第4章 尾声")}));
    }

    // Opened again: title, author and format as last used.
    QVERIFY(QTest::qWaitFor([&] { return !host.window->findChild<ExportWindow *>(); }));
    // The closed window must be gone before this, or the search by name could find it again
    // instead of the new one.
    tool->trigger();
    window = exportWindowOf(host);
    QVERIFY(window);
    QCOMPARE(control<QLineEdit>(window, "书名")->text(), QStringLiteral("风起 & 云涌"));
    QCOMPARE(control<QLineEdit>(window, "作者")->text(), QStringLiteral("某人"));
    // The format was left at its first entry, so this shows it is still in place on reopening.
    QCOMPARE(control<QComboBox>(window, "格式")->currentIndex(), 0);
    window->close();
}

void ExportTest::windowSaysWhyAndLeavesNoFile()
{
    test::WritingHost host(true, {{QStringLiteral("一"), QStringLiteral("正文")}});
    QVERIFY(host.showAndFocus(host.content));
    QVERIFY(exportTool(host));
    exportTool(host)->trigger();
    ExportWindow *window = exportWindowOf(host);
    QVERIFY(window);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("没有的文件夹/书.epub"));
    QString message;
    QVERIFY(!exportTo(window, target, &message));
    QVERIFY2(message.contains(QStringLiteral("不存在")), qPrintable(message));
    QVERIFY(control<QLabel>(window, "状态")->text().contains(QStringLiteral("没有的文件夹")));
    // There is no result to show, so the button that opens its folder stays away.
    QVERIFY(!control<QPushButton>(window, "打开所在文件夹")->isVisible());
    // Neither a partial book nor the missing folder itself may have been created.
    QVERIFY(QDir(out.path()).isEmpty());
    window->close();
}

// With the 一键排版 rules chosen, the book holds each chapter laid out; the chapter database stays as it was.
void ExportTest::layoutRulesShapeTheBookNotTheNovel()
{
    const QString messy = QStringLiteral("  他说:\"你来了.\"  \n\n第二段,有数字3.14和1,000,还有网址www.abc.com...\n"
                                         "　　第三段！！没有缩进的人。。。然后--他走了");
    const QString laidOut = QStringLiteral("    他说：“你来了。”\n\n    第二段，有数字3.14和1,000，还有网址www.abc.com……\n\n"
                                           "    第三段！！没有缩进的人……然后——他走了");
    const Chapters chapters{{QStringLiteral("第1章 开端"), messy}};
    test::ProgramDirFixture dir;
    createNovel(dir, chapters);
    // The records are read as stored, without decoding, so even a change that looks the same as
    // text would be noticed.
    const QByteArray storedBefore = test::allRecordsAsStored(dir.path() + QStringLiteral("/小说数据/data.edb"));
    QTemporaryDir out;
    // The list ends with --out, so the path has to be the next argument; that is why --layout
    // follows the path below.
    const QStringList txt{QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--encoding"), QStringLiteral("utf-8"),
                          QStringLiteral("--line-ends"), QStringLiteral("lf"), QStringLiteral("--out")};
    const QString plain = out.filePath(QStringLiteral("原样.txt"));
    // The run without the option is the counterpart: the straight quotes and the half-width point
    // are still there, so the changes further down come from --layout.
    QCOMPARE(exportRun(dir, txt + QStringList{plain}).exitCode, 0);
    QVERIFY(QString::fromUtf8(readFile(plain)).contains(QStringLiteral("他说:\"你来了.\"")));
    const QString shaped = out.filePath(QStringLiteral("排版.txt"));
    QCOMPARE(exportRun(dir, txt + QStringList{shaped, QStringLiteral("--layout")}).exitCode, 0);
    QCOMPARE(QString::fromUtf8(readFile(shaped)), QStringLiteral("第1章 开端\n") + laidOut + u'\n');
    QCOMPARE(test::allRecordsAsStored(dir.path() + QStringLiteral("/小说数据/data.edb")), storedBefore);

    // The window: the box ticked with the mouse, remembered for the next export.
    test::WritingHost host(true, Chapters{{QStringLiteral("第1章 开端"), crlf(messy)}});
    QVERIFY(host.showAndFocus(host.content));
    exportTool(host)->trigger();
    ExportWindow *window = exportWindowOf(host);
    QVERIFY(window);
    auto *format = control<QComboBox>(window, "格式");
    format->setFocus();
    QTest::keyClick(format, Qt::Key_End); // 纯文本（TXT）
    // One step down from the default, which is UTF-8 with a byte order mark. With the mark in
    // front, the comparison below would fail.
    QTest::keyClick(control<QComboBox>(window, "编码"), Qt::Key_Down); // UTF-8（无 BOM）
    QTest::keyClick(control<QComboBox>(window, "换行"), Qt::Key_End);  // LF
    auto *layOut = control<QCheckBox>(window, "导出时排版");
    QVERIFY(!layOut->isChecked());
    // Aimed near the left edge, where the box itself is drawn. The widget can be wider than its
    // box and text, and a click in its middle might then miss both.
    QTest::mouseClick(layOut, Qt::LeftButton, {}, QPoint(8, layOut->height() / 2));
    QVERIFY(layOut->isChecked());
    // Kept to show that laying out the exported chapter does not touch the text in the editor.
    const QString onScreen = host.content->toPlainText();
    const QString fromWindow = out.filePath(QStringLiteral("窗口.txt"));
    QVERIFY(exportTo(window, fromWindow));
    QCOMPARE(QString::fromUtf8(readFile(fromWindow)), QStringLiteral("第1章 开端\n") + laidOut + u'\n');
    QCOMPARE(host.content->toPlainText(), onScreen);
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return !host.window->findChild<ExportWindow *>(); }));
    exportTool(host)->trigger();
    window = exportWindowOf(host);
    QVERIFY(window);
    // It was off when the window was first opened, so a tick here can only come from the
    // remembered choice.
    QVERIFY(control<QCheckBox>(window, "导出时排版")->isChecked());
    window->close();
}

void ExportTest::windowStaysResponsiveDuringALongExport()
{
    Chapters novel = corpusNovel(QStringLiteral("红楼梦.txt")) + corpusNovel(QStringLiteral("三国演义.txt"));
    if (novel.isEmpty())
        QSKIP("the corpus (tests/data/corpus) is not there");
    Chapters stored;
    // The novels go in twice to make the export long enough for timers to fire and progress to be
    // seen while it runs.
    for (int round = 0; round < 2; ++round) {
        for (const auto &[name, text] : novel)
            stored.append({name, crlf(text)});
    }
    test::WritingHost host(true, stored);
    QVERIFY(host.showAndFocus(host.content));
    QVERIFY(exportTool(host));
    exportTool(host)->trigger();
    ExportWindow *window = exportWindowOf(host);
    QVERIFY(window);
    // While the file is written elsewhere, the window's event loop goes on: timers fire, the bar moves.
    QList<int> shown;
    int ticksWhileExporting = 0;
    connect(control<QProgressBar>(window, "进度"), &QProgressBar::valueChanged, this, [&shown](int value) { shown.append(value); });
    QTimer ticker;
    // Ticks count while the export is running and not before or after it. An export that blocked
    // the event loop would leave the number at zero.
    connect(&ticker, &QTimer::timeout, this, [&] { ticksWhileExporting += window->isExporting() ? 1 : 0; });
    ticker.start(5);
    QTemporaryDir out;
    QVERIFY(exportTo(window, out.filePath(QStringLiteral("全书.epub"))));
    ticker.stop();
    QVERIFY(ticksWhileExporting > 0);
    // A value strictly between the ends is needed: a bar that jumped from 0 to its end would mean
    // no progress was shown on the way.
    QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [](int value) { return value > 0 && value < 1000; }),
             qPrintable(QStringLiteral("%1 progress values").arg(shown.size())));
    // A book of more than a million bytes shows that the whole of the novel was written and the
    // time was spent on real work.
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("全书.epub"))).size() > 1'000'000);
    window->close();
}

QTEST_MAIN(ExportTest)
#include "test_export.moc"
