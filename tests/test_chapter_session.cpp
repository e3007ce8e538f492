// Showing a chapter, or a place in it, through the one operation the writing window, the list and a
// jump to a place in the novel share; and the chapter on screen kept apart from the book's selection.
#include "platform/record_database.h"
#include "platform/text_codec.h"
#include "database_checks.h"
#include "storage/data_paths.h"
#include "typing.h"
#include "writer/chapter_session.h"
#include "writing_host.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace aurvane;

namespace {
// The live chapters' texts as stored, read through a connection of the test's own.
QStringList storedTexts()
{
    RecordDatabase db;
    QStringList texts;
    if (!db.open(paths::chapterDatabase()))
        return texts;
    for (db.goTop(); !db.eof(); db.skip(1)) {
        if (!db.isDeleted())
            texts.append(fromDiskText(db.readText()));
    }
    return texts;
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("第%1行，写了一些字。").arg(i));
    return lines.join(u'\n');
}

const QString kFirst = QStringLiteral("第一章的正文。");
const QString kSecond = numberedLines(400);
const QString kThird = QStringLiteral("第三章的正文。");

struct Host : test::WritingHost {
    Host()
        : test::WritingHost(true, {{QStringLiteral("第一章"), kFirst},
                                   {QStringLiteral("第二章"), kSecond},
                                   {QStringLiteral("第三章"), kThird}})
    {
    }
    ChapterSession *session() const { return window->session(); }
};
} // namespace

class ChapterSessionTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jumpsToAPlaceInAnotherChapter();
    void placeInTheChapterOnScreenKeepsItsEdits();
    void typingGoesToTheChapterOnScreenWhereverTheBookIs();
    void noChapterInTheRowShowsNothing();
};

void ChapterSessionTest::jumpsToAPlaceInAnotherChapter()
{
    Host host;
    host.window->resize(900, 600);
    QVERIFY(host.showAndFocus(host.content));
    host.content->moveCursor(QTextCursor::End);
    test::typeText(host.content, QStringLiteral("写了"));
    host.list->setFocus(); // the jump comes from elsewhere: a list of hits, a check's findings

    const QString hit = QStringLiteral("第300行");
    const int start = int(kSecond.indexOf(hit));
    QVERIFY(host.session()->show(1, TextRange{start, int(hit.size())}));

    QCOMPARE(host.list->currentRow(), 1);
    QCOMPARE(host.session()->shownRow(), 1);
    QCOMPARE(host.content->toPlainText(), kSecond);
    QCOMPARE(host.name->text(), QStringLiteral("第二章"));
    QCOMPARE(host.content->textCursor().selectedText(), hit);
    QVERIFY(QTest::qWaitFor([&] { return host.content->hasFocus(); }));
    // Scrolled to the hit, about the middle of the box.
    const QRect caret = host.content->cursorRect();
    const int height = host.content->viewport()->height();
    QVERIFY2(caret.top() > height / 4 && caret.bottom() < height * 3 / 4,
             qPrintable(QStringLiteral("caret at %1 of %2").arg(caret.top()).arg(height)));
    // The chapter left kept its last typing, written at once, not at the next tick.
    QCOMPARE(storedTexts().value(0), kFirst + QStringLiteral("写了"));
    // The chapter shown is the author's to type into, and goes into its own record.
    QTest::keyClick(host.content, Qt::Key_End);
    test::typeText(host.content, QStringLiteral("又"));
    QVERIFY(test::waitForUpdateTicks(host.window.get(), 2));
    QCOMPARE(storedTexts().value(1), kSecond.left(start + hit.size()) + QStringLiteral("，写了一些字。又")
                                         + kSecond.mid(kSecond.indexOf(u'\n', start)));
}

void ChapterSessionTest::placeInTheChapterOnScreenKeepsItsEdits()
{
    Host host;
    QVERIFY(host.showAndFocus(host.content));
    host.content->moveCursor(QTextCursor::End);
    test::typeText(host.content, QStringLiteral("abc"));
    QVERIFY(host.session()->show(0, TextRange{2, 3}));
    // Not loaded again: the typing stays on screen and can still be undone.
    QCOMPARE(host.content->toPlainText(), kFirst + QStringLiteral("abc"));
    QCOMPARE(host.content->textCursor().selectedText(), kFirst.mid(2, 3));
    QVERIFY(host.content->document()->isUndoAvailable());
    // A range past the end is cut at the end.
    QVERIFY(host.session()->show(0, TextRange{int(kFirst.size()) + 1, 100}));
    QCOMPARE(host.content->textCursor().selectedText(), QStringLiteral("bc"));
}

// The book's selection may move (the daily care walks every chapter, a reader of the novel may):
// the chapter on screen is still the one written.
void ChapterSessionTest::typingGoesToTheChapterOnScreenWhereverTheBookIs()
{
    Host host;
    QVERIFY(host.showAndFocus(host.content));
    QVERIFY(host.book.select(2));
    host.content->moveCursor(QTextCursor::End);
    test::typeText(host.content, QStringLiteral("x"));
    QVERIFY(test::waitForUpdateTicks(host.window.get(), 2));
    QCOMPARE(storedTexts(), QStringList({kFirst + QStringLiteral("x"), kSecond, kThird}));
    // Leaving it through the list: its version is of its own record too.
    host.list->setCurrentRow(2);
    QCOMPARE(host.content->toPlainText(), kThird);
    QCOMPARE(storedTexts(), QStringList({kFirst + QStringLiteral("x"), kSecond, kThird}));
}

void ChapterSessionTest::noChapterInTheRowShowsNothing()
{
    Host host;
    QVERIFY(!host.session()->show(7));
    QCOMPARE(host.session()->shownRow(), 0);
    QCOMPARE(host.content->toPlainText(), kFirst);
    // The chapter on screen is still written where it belongs.
    host.content->moveCursor(QTextCursor::End);
    host.content->insertPlainText(QStringLiteral("续"));
    host.window->updateChapter();
    QCOMPARE(storedTexts().value(0), kFirst + QStringLiteral("续"));
}

QTEST_MAIN(ChapterSessionTest)
#include "test_chapter_session.moc"
