// The chapter record and the auto-save file hold exactly the bytes of the text in the box (GB18030,
// CR LF; the record without leading spaces) after every kind of edit, although the writing window
// keeps those bytes paragraph by paragraph instead of converting the whole text for each save.
#include "corpus.h"
#include "database_checks.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "typing.h"
#include "writer/chapter_paragraphs.h"
#include "writer/model/live_count.h"
#include "writer/writing_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace aurvane;

namespace {
using Edit = std::function<void(QPlainTextEdit *content)>;

void key(QPlainTextEdit *content, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(content, k, modifiers);
}

// Puts the caret `offset` characters into paragraph `block` (counting from 0).
void caretAt(QPlainTextEdit *content, int block, int offset)
{
    QTextCursor cursor(content->document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, offset);
    content->setTextCursor(cursor);
}

void paste(QPlainTextEdit *content, const QString &text)
{
    QApplication::clipboard()->setText(text);
    key(content, Qt::Key_V, Qt::ControlModifier);
}

QByteArray autoSaved()
{
    QFile file(paths::autoSaveFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every kind of edit the box knows, by name.
const std::vector<std::pair<const char *, Edit>> &edits()
{
    static const std::vector<std::pair<const char *, Edit>> all{
        {"typing at the end", Edit([](QPlainTextEdit *c) { test::typeText(c, QStringLiteral("abc，字")); })},
        {"typing mid-paragraph", Edit([](QPlainTextEdit *c) {
            caretAt(c, 1, 5);
            test::typeText(c, QStringLiteral("插入x"));
        })},
        {"Enter aid", Edit([](QPlainTextEdit *c) { key(c, Qt::Key_Return); })},
        {"Enter mid-paragraph", Edit([](QPlainTextEdit *c) {
            caretAt(c, 1, 3);
            key(c, Qt::Key_Return);
        })},
        {"Backspace joins two paragraphs", Edit([](QPlainTextEdit *c) {
            caretAt(c, 2, 0);
            key(c, Qt::Key_Backspace);
        })},
        {"selection over three paragraphs deleted", Edit([](QPlainTextEdit *c) {
            caretAt(c, 0, 2);
            for (int i = 0; i < 2; ++i)
                key(c, Qt::Key_Down, Qt::ShiftModifier);
            key(c, Qt::Key_Delete);
        })},
        {"paste of several lines", Edit([](QPlainTextEdit *c) {
            caretAt(c, 1, 4);
            paste(c, QStringLiteral("粘贴一\n粘贴二\r\n\n粘贴四"));
        })},
        {"paste with a non-breaking space and a line separator", Edit([](QPlainTextEdit *c) {
            caretAt(c, 0, 1);
            paste(c, QStringLiteral("甲\u00a0乙\u2028丙"));
        })},
        {"undo", Edit([](QPlainTextEdit *c) {
            test::typeText(c, QStringLiteral("撤销我"));
            key(c, Qt::Key_Return);
            key(c, Qt::Key_Z, Qt::ControlModifier);
            key(c, Qt::Key_Z, Qt::ControlModifier);
        })},
        {"undo and redo over paragraphs", Edit([](QPlainTextEdit *c) {
            caretAt(c, 0, 0);
            key(c, Qt::Key_Down, Qt::ShiftModifier);
            key(c, Qt::Key_Delete);
            key(c, Qt::Key_Z, Qt::ControlModifier);
            key(c, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        })},
        {"spaces typed at the start", Edit([](QPlainTextEdit *c) {
            caretAt(c, 0, 0);
            test::typeText(c, QStringLiteral(" \u3000 "));
        })},
        {"everything replaced", Edit([](QPlainTextEdit *c) {
            key(c, Qt::Key_A, Qt::ControlModifier);
            test::typeText(c, QStringLiteral("新"));
        })},
        {"everything deleted", Edit([](QPlainTextEdit *c) {
            key(c, Qt::Key_A, Qt::ControlModifier);
            key(c, Qt::Key_Delete);
        })},
        {"characters beyond the basic plane", Edit([](QPlainTextEdit *c) {
            caretAt(c, 1, 2);
            paste(c, QStringLiteral("😀𠀀"));
        })},
    };
    return all;
}

struct OpenWindow {
    test::ProgramDirFixture dir;
    ChapterBook book;
    std::unique_ptr<WritingWindow> window;
    QPlainTextEdit *content = nullptr;
};

// A writing window over a four-paragraph chapter (or the given text), the caret at its end.
bool openWindow(OpenWindow &open,
                const QString &text = QStringLiteral("第一段开头。\n    第二段，稍长一些的文字。\n    第三段。\n    第四段"))
{
    open.dir.createDatabase({{QStringLiteral("第一章"), text}});
    open.dir.createFolders();
    if (!open.book.open(paths::chapterDatabase()))
        return false;
    open.window = std::make_unique<WritingWindow>(&open.book);
    if (!open.window->loadChapters())
        return false;
    open.window->resize(900, 600);
    open.window->show();
    if (!QTest::qWaitForWindowActive(open.window.get()))
        return false;
    open.content = open.window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    open.content->setFocus();
    open.content->moveCursor(QTextCursor::End);
    return true;
}

// The paragraph ledger the window writes from agrees with the whole text: its totals are the live
// count of the text, its bytes the stored form.
void expectLedgerAsShown(const OpenWindow &open)
{
    const QString text = open.content->toPlainText();
    const ParagraphLedger &ledger = open.window->paragraphs()->ledger();
    QCOMPARE(ledger.totals().characters, qint64(liveCount(text)));
    QCOMPARE(ledger.totals(), dayCount(text));
    QCOMPARE(ledger.bytes(), toDiskText(text));
    QCOMPARE(ledger.paragraphCount(), open.content->blockCount());
}

// The auto-save file and, after the next update ticks, the record hold what the box shows.
void expectStoredAsShown(const OpenWindow &open)
{
    const QString text = open.content->toPlainText();
    QVERIFY(QTest::qWaitFor([&] { return autoSaved() == toDiskText(text); }, 2000));
    QVERIFY(test::waitForUpdateTicks(open.window.get(), 2));
    QCOMPARE(test::firstRecord(paths::chapterDatabase()).text, toDiskText(withoutLeadingSpaces(text)));
}
} // namespace

Q_DECLARE_METATYPE(Edit)

class StoredTextBytesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytesAfterEdit_data();
    void sameBytesAfterEdit();
    void autoSaveFollowsEditsInTurn();
    void sameBytesAfterLoad_data();
    void sameBytesAfterLoad();
    void recordBytesTakenAsTheyAre_data();
    void recordBytesTakenAsTheyAre();
};

void StoredTextBytesTest::sameBytesAfterEdit_data()
{
    QTest::addColumn<Edit>("edit");
    for (const auto &[name, edit] : edits())
        QTest::newRow(name) << edit;
}

void StoredTextBytesTest::sameBytesAfterEdit()
{
    QFETCH(Edit, edit);
    OpenWindow open;
    QVERIFY(openWindow(open));

    edit(open.content);
    expectLedgerAsShown(open);
    if (QTest::currentTestFailed())
        return;
    // (The record was stored with bare LF line breaks: any edit that reaches it shows as CR LF.)
    expectStoredAsShown(open);
}

// The auto-save writes only from the first changed byte, into a spare that trades places with the
// file: after each edit of a long sequence, saved in turn, the file holds the whole text exactly.
void StoredTextBytesTest::autoSaveFollowsEditsInTurn()
{
    OpenWindow open;
    QVERIFY(openWindow(open));
    for (const auto &[name, edit] : edits()) {
        // The edits expect a few paragraphs to work on; the refill is one more edit to follow.
        if (open.content->blockCount() < 4)
            paste(open.content, QStringLiteral("\n补一段。\n补二段，长一些。\n补三段。"));
        edit(open.content);
        const QByteArray expected = toDiskText(open.content->toPlainText());
        QVERIFY2(QTest::qWaitFor([&] { return autoSaved() == expected; }, 2000), name);
        open.content->moveCursor(QTextCursor::End);
    }
}

void StoredTextBytesTest::sameBytesAfterLoad_data()
{
    // Characters the text box does not give back as they were stored, beside ones it does.
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain paragraphs") << QStringLiteral("第一段。\n    第二段😀𠀀\n\n    第四段");
    QTest::newRow("a lone CR") << QStringLiteral("甲\r乙\n丙");
    QTest::newRow("a non-breaking space") << QStringLiteral("甲\u00a0乙\n丙");
    QTest::newRow("a line separator") << QStringLiteral("甲\u2028乙\n丙");
    QTest::newRow("a paragraph separator") << QStringLiteral("甲\u2029乙\n丙");
    QTest::newRow("frame marks") << QStringLiteral("甲\ufdd0乙\ufdd1丙");
    QTest::newRow("empty") << QString();
}

void StoredTextBytesTest::sameBytesAfterLoad()
{
    // Loading a chapter and typing one letter: the auto-save file and the record hold what the box
    // shows, whatever the stored text held.
    QFETCH(QString, stored);
    OpenWindow open;
    QVERIFY(openWindow(open, stored));
    expectLedgerAsShown(open);
    test::typeText(open.content, QStringLiteral("x"));
    expectLedgerAsShown(open);
    expectStoredAsShown(open);
}

void StoredTextBytesTest::recordBytesTakenAsTheyAre_data()
{
    // A chapter's record bytes stand in for the encoded text only where encoding the text gives them
    // back; ordinary chapters must be among them, or every chapter shown is encoded again.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("takenAsTheyAre");
    // Real text where the corpus is at hand (beside the source tree, or AURVANE_CORPUS).
    const QList<test::CorpusChapter> corpus = test::corpusChapters(QStringLiteral("红楼梦.txt"));
    if (!corpus.isEmpty())
        QTest::newRow("a chapter of the corpus") << toDiskText(corpus.first().text) << true;
    QTest::newRow("CR LF and full-width punctuation") << QByteArray("\xbc\xd7\xa3\xac\r\n\xd2\xd2") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("a lone LF") << QByteArray("\xbc\xd7\n\xd2\xd2") << false;
    QTest::newRow("a lone CR") << QByteArray("\xbc\xd7\r\xd2\xd2") << false;
    QTest::newRow("a CR at the end") << QByteArray("\xbc\xd7\r") << false;
    QTest::newRow("LF CR") << QByteArray("\xbc\xd7\n\r\xd2\xd2") << false;
    QTest::newRow("a four-byte character") << toDiskText(QStringLiteral("甲😀乙")) << false;
    QTest::newRow("a broken pair") << QByteArray("\xbc\xd7\xff\xff") << false;
    QTest::newRow("a cut-off pair") << QByteArray("\xbc\xd7\xd2") << false;
}

void StoredTextBytesTest::recordBytesTakenAsTheyAre()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, takenAsTheyAre);
    bool reversible = !takenAsTheyAre;
    const QString text = fromDiskText(bytes, &reversible);
    QCOMPARE(text, fromDiskText(bytes));
    QCOMPARE(reversible, takenAsTheyAre);
    if (reversible)
        QCOMPARE(toDiskText(text), bytes);

    // Shown in the window, the chapter's stored form is what the record held, or the text encoded.
    test::ProgramDirFixture dir;
    dir.createDatabaseWithBytes({{QStringLiteral("第一章"), bytes}});
    dir.createFolders();
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    QCOMPARE(book.selected().stored.isEmpty(), !reversible || bytes.isEmpty());
    WritingWindow window(&book);
    QVERIFY(window.loadChapters());
    const auto *content = window.findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    QCOMPARE(window.paragraphs()->ledger().bytes(), toDiskText(content->toPlainText()));
    QCOMPARE(window.paragraphs()->ledger().totals(), dayCount(content->toPlainText()));
}

QTEST_MAIN(StoredTextBytesTest)
#include "test_stored_text_bytes.moc"
