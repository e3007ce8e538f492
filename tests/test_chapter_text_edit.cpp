// The chapter text box repaints an edited paragraph from its first changed line: what reached the
// screen after each edit must be the box drawn whole, and a key at the end of a long paragraph must
// not repaint the lines above it.
#include "corpus.h"
#include "typing.h"
#include "writing_host.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace aurvane;

namespace {

// Records the area of each repaint of a widget.
class PaintWatcher : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

// The paragraphs of a real chapter, long enough to wrap over several lines in the box.
QString chapterText()
{
    const QList<test::CorpusChapter> chapters = test::corpusChapters(QStringLiteral("红楼梦.txt"));
    if (chapters.isEmpty())
        return {};
    QStringList paragraphs = chapters.first().text.split(u'\n', Qt::SkipEmptyParts).mid(0, 6);
    return QStringLiteral("    ") + paragraphs.join(QStringLiteral("\n    "));
}

// The first paragraph of the box with at least `lines` lines.
QTextBlock paragraphOfLines(QPlainTextEdit *box, int lines)
{
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.layout()->lineCount() >= lines)
            return block;
    }
    return {};
}

// The writing window over the chapter, big enough to show a whole paragraph of ten lines.
struct LongParagraphWindow {
    explicit LongParagraphWindow(const QString &text)
        : host(true, {{QStringLiteral("第一章"), text}})
    {
        host.window->resize(1000, 700);
    }
    // Shown, with the first paragraph of four lines or more found.
    bool open()
    {
        if (!host.showAndFocus(host.content))
            return false;
        block = paragraphOfLines(host.content, 4);
        return block.isValid();
    }
    test::WritingHost host;
    QTextBlock block;
};

enum class Place { ParagraphEnd, FirstLine, LineStart, LastParagraphLineStart };

void placeCaret(QPlainTextEdit *box, const QTextBlock &block, Place place)
{
    QTextCursor cursor(block);
    if (place == Place::ParagraphEnd)
        cursor.movePosition(QTextCursor::EndOfBlock);
    else if (place == Place::FirstLine)
        cursor.setPosition(block.position() + 6);
    else
        cursor.setPosition(block.position() + block.layout()->lineAt(2).textStart());
    if (place == Place::LastParagraphLineStart) {
        // The paragraph becomes the chapter's last: what follows it goes before the edit is watched.
        QTextCursor rest(block);
        rest.movePosition(QTextCursor::EndOfBlock);
        rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        rest.removeSelectedText();
    }
    box->setTextCursor(cursor);
    // The whole paragraph in view, from its first line.
    box->verticalScrollBar()->setValue(block.firstLineNumber());
}

// An input method showing "zhong" in the text as it composes, or committing 中.
void compose(QWidget *box, bool commit)
{
    QInputMethodEvent event(commit ? QString() : QStringLiteral("zhong"), {});
    if (commit)
        event.setCommitString(QStringLiteral("中"));
    QCoreApplication::sendEvent(box, &event);
}

} // namespace

class ChapterTextEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screenMatchesTheBoxDrawnWholeAfterEachEdit_data();
    void screenMatchesTheBoxDrawnWholeAfterEachEdit();
    void keyAtTheEndOfALongParagraphLeavesTheLinesAboveAlone();
};

void ChapterTextEditTest::screenMatchesTheBoxDrawnWholeAfterEachEdit_data()
{
    QTest::addColumn<int>("place");
    // Typed one by one; "<" is Backspace, ">" Delete, "|" Enter; "~" an input method showing "zhong"
    // as it composes, "^" its commit of 中.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("paste");   // then paste two paragraphs
    QTest::addColumn<bool>("undo");    // then undo the last edit

    QTest::newRow("letters at a paragraph's end") << int(Place::ParagraphEnd) << QStringLiteral("abcde") << false << false;
    QTest::newRow("letters until a new line starts")
        << int(Place::ParagraphEnd) << QStringLiteral("春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬")
        << false << false;
    QTest::newRow("an input method at a line's start") << int(Place::LineStart) << QStringLiteral("~^~^") << false << false;
    QTest::newRow("a letter in the first line") << int(Place::FirstLine) << QStringLiteral("x") << false << false;
    QTest::newRow("a closing mark at a line's start") << int(Place::LineStart) << QStringLiteral("。」") << false << false;
    QTest::newRow("backspace at a line's start") << int(Place::LineStart) << QStringLiteral("<<") << false << false;
    QTest::newRow("delete at a line's start") << int(Place::LineStart) << QStringLiteral(">>>") << false << false;
    QTest::newRow("enter inside a paragraph") << int(Place::LineStart) << QStringLiteral("|") << false << false;
    QTest::newRow("enter inside the last paragraph") << int(Place::LastParagraphLineStart) << QStringLiteral("|") << false << false;
    QTest::newRow("paste two paragraphs") << int(Place::FirstLine) << QString() << true << false;
    QTest::newRow("typing undone") << int(Place::LineStart) << QStringLiteral("天地") << false << true;
}

void ChapterTextEditTest::screenMatchesTheBoxDrawnWholeAfterEachEdit()
{
    QFETCH(int, place);
    QFETCH(QString, keys);
    QFETCH(bool, paste);
    QFETCH(bool, undo);
    const QString text = chapterText();
    if (text.isEmpty())
        QSKIP("the corpus is missing");
    LongParagraphWindow window(text);
    QVERIFY2(window.open(), "no paragraph of four lines in the box");
    test::WritingHost &host = window.host;
    QPlainTextEdit *box = host.content;
    placeCaret(box, window.block, Place(place));

    QWidget *view = box->viewport();
    const auto onScreen = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = view->mapTo(host.window.get(), QPoint(0, 0));
        return host.window->screen()
            ->grabWindow(host.window->winId(), at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnWhole = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(onScreen(), drawnWhole());

    const QString before = box->toPlainText();
    for (QChar key : keys) {
        if (key == u'<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (key == u'>')
            QTest::keyClick(box, Qt::Key_Delete);
        else if (key == u'|')
            QTest::keyClick(box, Qt::Key_Return);
        else if (key == u'~' || key == u'^')
            compose(box, key == u'^');
        else
            test::typeText(box, QString(key));
        QVERIFY2(onScreen() == drawnWhole(), qPrintable(QStringLiteral("after the key %1").arg(key)));
    }
    if (paste) {
        QApplication::clipboard()->setText(QStringLiteral("甲乙丙丁\n戊己庚辛壬癸"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(onScreen() == drawnWhole(), "after the paste");
    }
    if (undo) {
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(onScreen() == drawnWhole(), "after the undo");
    }
    QVERIFY(box->toPlainText() != before || undo);
}

void ChapterTextEditTest::keyAtTheEndOfALongParagraphLeavesTheLinesAboveAlone()
{
    const QString text = chapterText();
    if (text.isEmpty())
        QSKIP("the corpus is missing");
    LongParagraphWindow window(text);
    QVERIFY2(window.open(), "no paragraph of four lines in the box");
    QPlainTextEdit *box = window.host.content;
    const QTextBlock block = window.block;
    placeCaret(box, block, Place::ParagraphEnd);
    QCoreApplication::processEvents();

    PaintWatcher watcher;
    box->viewport()->installEventFilter(&watcher);
    test::typeText(box, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    box->viewport()->removeEventFilter(&watcher);

    const QTextLayout *layout = block.layout();
    QTextCursor lastLineStart(block);
    lastLineStart.setPosition(block.position() + layout->lineAt(layout->lineCount() - 1).textStart());
    const int lastLineTop = box->cursorRect(lastLineStart).top();
    QVERIFY(!watcher.painted.isEmpty());
    // Repainted: the last line (and the caret), nothing above it.
    QVERIFY2(watcher.painted.boundingRect().top() >= lastLineTop - 1,
             qPrintable(QStringLiteral("painted from y=%1, the last line starts at %2")
                            .arg(watcher.painted.boundingRect().top())
                            .arg(lastLineTop)));
}

QTEST_MAIN(ChapterTextEditTest)
#include "test_chapter_text_edit.moc"
