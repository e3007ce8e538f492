// The live chapter count: the pure rule and the label of a real text box following every kind of change.
#include "writer/model/live_count.h"
#include "writing_host.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

using namespace aurvane;

namespace {
// Types a text as an author would: ASCII on the keyboard, everything else through the input method.
void typeText(QWidget *box, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\t') {
            QTest::keyClick(box, Qt::Key_Tab);
        } else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            QTest::keyClick(box, char(ch.unicode()));
        } else {
            const qsizetype length = ch.isHighSurrogate() ? 2 : 1;
            QInputMethodEvent commit;
            commit.setCommitString(text.mid(i, length).toString());
            QApplication::sendEvent(box, &commit);
            i += length - 1;
        }
    }
}

int shownCount(const test::WritingHost &host)
{
    bool ok = false;
    const int value = host.countLabel->text().toInt(&ok);
    return ok ? value : -1;
}
} // namespace

class LiveCountTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cases_data();
    void pureRule();
    void pureRule_data() { cases_data(); }
    void labelAfterSetPlainText();
    void labelAfterSetPlainText_data() { cases_data(); }
    void labelAfterTyping();
    void labelAfterTyping_data() { cases_data(); }
    void carriageReturns_data();
    void carriageReturns();
    void labelFollowsEveryEdit();
    void labelStartsAtLoadedText();
};

void LiveCountTest::initTestCase()
{
    QVERIFY(QDir().mkpath(QStringLiteral("/tmp/aurvane-test-runtime")));
}

// Texts as the box holds them (LF line breaks; CR LF on disk).
void LiveCountTest::cases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("only spaces and line breaks") << QStringLiteral("  \n \n\n    ") << 0;
    QTest::newRow("ab cd") << QStringLiteral("ab cd") << 4;
    QTest::newRow("two chinese characters") << QStringLiteral("中文") << 2;
    QTest::newRow("full-width space") << QStringLiteral("\u3000") << 1;
    QTest::newRow("tab") << QStringLiteral("\t") << 1;
    QTest::newRow("CR space LF becomes one break") << QStringLiteral("a\r \nb") << 2;
    QTest::newRow("no-break space is a space") << QStringLiteral("a\u00a0b") << 2;
    QTest::newRow("line separator is a break") << QStringLiteral("a\u2028b") << 2;
    QTest::newRow("emoji: four bytes, two pairs") << QStringLiteral("😀") << 2;
    QTest::newRow("undecodable byte") << QStringLiteral("a\ufffd") << 2;
    QTest::newRow("chapter") << QStringLiteral("第一章\n\n    开始，写！abc\t1。") << 14;
    QTest::newRow("paragraph separator is a break") << QStringLiteral("a\u2029b") << 2;
    // Long texts are counted in chunks: what lies on either side of a chunk edge still counts.
    const QString paragraph = QStringLiteral("    第一段文字，\u3000写！\u00a0\u2028\n"); // 9 counted of 17
    QTest::newRow("many chunks") << paragraph.repeated(1000) << 9000;
}

void LiveCountTest::pureRule()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(liveCount(text), expected);
}

void LiveCountTest::labelAfterSetPlainText()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("something else 很长"));
    host.content->setPlainText(text);
    QCOMPARE(shownCount(host), expected);
}

void LiveCountTest::labelAfterTyping()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    typeText(host.content, text);
    QCOMPARE(shownCount(host), expected);
}

// Disk-side texts with CR: a CR LF pair (spaces between them aside) is a line break, a lone CR counts.
void LiveCountTest::carriageReturns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 2;
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << 3;
    QTest::newRow("CR at the end") << QStringLiteral("\r") << 1;
    QTest::newRow("CR spaces LF") << QStringLiteral("a\r   \nb") << 2;
    QTest::newRow("CR then letter then LF") << QStringLiteral("\rx\n") << 2;
    QTest::newRow("CR LF after many chunks") << QStringLiteral("字").repeated(9000) + QStringLiteral("\r\n\r") << 9001;
}

void LiveCountTest::carriageReturns()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(liveCount(text), expected);
}

void LiveCountTest::labelFollowsEveryEdit()
{
    test::WritingHost host;
    QVERIFY(host.showAndFocus(host.content));
    const auto check = [&host](int expected) {
        QCOMPARE(shownCount(host), expected);
        QCOMPARE(qint64(shownCount(host)), liveCount(host.content->toPlainText()));
    };

    typeText(host.content, u"第一段 ab\n第二段\n\n第三段 cd");
    check(13);

    // Delete from inside the first paragraph to inside the third, across the empty line.
    QTextCursor cursor = host.content->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    host.content->setTextCursor(cursor);
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("第一三段 cd"));
    check(6);

    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("第一段 ab\n第二段\n\n第三段 cd"));
    check(13);
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    check(6);

    // Enter at the end: the line break plus the paragraph indent, neither counted.
    host.content->moveCursor(QTextCursor::End);
    QTest::keyClick(host.content, Qt::Key_Return);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("第一三段 cd\n\n    "));
    check(6);

    // Split and join paragraphs in the middle.
    cursor = host.content->textCursor();
    cursor.setPosition(2);
    host.content->setTextCursor(cursor);
    QTest::keyPress(host.content, Qt::Key_Return); // a press alone: no paragraph aid
    check(6);
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QTest::keyClick(host.content, Qt::Key_Delete);
    QCOMPARE(host.content->toPlainText(), QStringLiteral("第一段 cd\n\n    "));
    check(5);

    host.content->setPlainText(QStringLiteral("全新的\n一章"));
    check(5);
    host.content->clear();
    check(0);

    // A document swapped in from outside is counted from scratch.
    auto *document = new QTextDocument(QStringLiteral("abc\ndef"), host.content);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    host.content->setDocument(document);
    QTest::keyClick(host.content, Qt::Key_X);
    check(7);
}

void LiveCountTest::labelStartsAtLoadedText()
{
    // The count of the first chapter as loaded, before any edit.
    test::WritingHost host(true, {{QStringLiteral("第一章"), QStringLiteral("已经 载入\n的章节")}});
    QCOMPARE(host.content->toPlainText(), QStringLiteral("已经 载入\n的章节"));
    QCOMPARE(shownCount(host), 7);
}

QTEST_MAIN(LiveCountTest)
#include "test_live_count.moc"
