// The chapter record and the auto-save file hold exactly the bytes of the text in the box (GB18030,
// CR LF; the record without leading spaces) after every kind of edit, although the writing window
// keeps those bytes paragraph by paragraph instead of converting the whole text for each save.
#include "database_checks.h"
#include "platform/text_codec.h"
#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "typing.h"
#include "writer/writing_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <memory>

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
} // namespace

Q_DECLARE_METATYPE(Edit)

class StoredTextBytesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytesAfterEdit_data();
    void sameBytesAfterEdit();
};

void StoredTextBytesTest::sameBytesAfterEdit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("typing at the end") << Edit([](QPlainTextEdit *c) { test::typeText(c, QStringLiteral("abc，字")); });
    QTest::newRow("typing mid-paragraph") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 1, 5);
        test::typeText(c, QStringLiteral("插入x"));
    });
    QTest::newRow("Enter aid") << Edit([](QPlainTextEdit *c) { key(c, Qt::Key_Return); });
    QTest::newRow("Enter mid-paragraph") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 1, 3);
        key(c, Qt::Key_Return);
    });
    QTest::newRow("Backspace joins two paragraphs") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 2, 0);
        key(c, Qt::Key_Backspace);
    });
    QTest::newRow("selection over three paragraphs deleted") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 0, 2);
        for (int i = 0; i < 2; ++i)
            key(c, Qt::Key_Down, Qt::ShiftModifier);
        key(c, Qt::Key_Delete);
    });
    QTest::newRow("paste of several lines") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 1, 4);
        paste(c, QStringLiteral("粘贴一\n粘贴二\r\n\n粘贴四"));
    });
    QTest::newRow("paste with a non-breaking space and a line separator") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 0, 1);
        paste(c, QStringLiteral("甲\u00a0乙\u2028丙"));
    });
    QTest::newRow("undo") << Edit([](QPlainTextEdit *c) {
        test::typeText(c, QStringLiteral("撤销我"));
        key(c, Qt::Key_Return);
        key(c, Qt::Key_Z, Qt::ControlModifier);
        key(c, Qt::Key_Z, Qt::ControlModifier);
    });
    QTest::newRow("undo and redo over paragraphs") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 0, 0);
        key(c, Qt::Key_Down, Qt::ShiftModifier);
        key(c, Qt::Key_Delete);
        key(c, Qt::Key_Z, Qt::ControlModifier);
        key(c, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    });
    QTest::newRow("spaces typed at the start") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 0, 0);
        test::typeText(c, QStringLiteral(" \u3000 "));
    });
    QTest::newRow("everything replaced") << Edit([](QPlainTextEdit *c) {
        key(c, Qt::Key_A, Qt::ControlModifier);
        test::typeText(c, QStringLiteral("新"));
    });
    QTest::newRow("everything deleted") << Edit([](QPlainTextEdit *c) {
        key(c, Qt::Key_A, Qt::ControlModifier);
        key(c, Qt::Key_Delete);
    });
    QTest::newRow("characters beyond the basic plane") << Edit([](QPlainTextEdit *c) {
        caretAt(c, 1, 2);
        paste(c, QStringLiteral("😀𠀀"));
    });
}

void StoredTextBytesTest::sameBytesAfterEdit()
{
    QFETCH(Edit, edit);
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("第一段开头。\n    第二段，稍长一些的文字。\n    第三段。\n    第四段")}});
    dir.createFolders();
    ChapterBook book;
    const Result<> opened = book.open(paths::chapterDatabase());
    QVERIFY2(opened.ok(), qPrintable(opened.message()));
    auto window = std::make_unique<WritingWindow>(&book);
    QVERIFY(window->loadChapters());
    window->resize(900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    content->setFocus();
    content->moveCursor(QTextCursor::End);

    edit(content);
    // (The record was stored with bare LF line breaks: any edit that reaches it shows as CR LF.)
    const QString text = content->toPlainText();
    QVERIFY(QTest::qWaitFor([&] { return autoSaved() == toDiskText(text); }, 2000));
    QVERIFY(test::waitForUpdateTicks(window.get(), 2));
    QCOMPARE(test::firstRecord(paths::chapterDatabase()).text, toDiskText(withoutLeadingSpaces(text)));
}

QTEST_MAIN(StoredTextBytesTest)
#include "test_stored_text_bytes.moc"
