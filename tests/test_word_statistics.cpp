// The detailed statistics: half-width conversion, the four classes, and the report box on F12.
#include "message_box_watcher.h"
#include "writer/model/half_width.h"
#include "writer/model/live_count.h"
#include "writer/model/word_statistics.h"
#include "writing_host.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

using namespace aurvane;

// Checks how a chapter's text is turned into half-width form and how its characters are counted,
// first on the bare functions and then through the F12 key in a real writing window. One table of
// cases feeds both tests: a row gives the text, its converted form and the four counts of that
// converted form, so the report box and the pure scan must agree. Two further tests look at the
// document itself: a conversion must undo in one step, and text with nothing to convert must not
// be touched.
class WordStatisticsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cases_data();
    void pureScan();
    // Qt Test finds a table by the test's name plus _data, so each of the two tests needs its own
    // slot, which hands over to the shared table.
    void pureScan_data() { cases_data(); }
    void reportOnF12();
    void reportOnF12_data() { cases_data(); }
    void conversionIsOneUndoStep();
    void unchangedTextIsNotRewritten();
};

void WordStatisticsTest::cases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<int>("chinese");
    QTest::addColumn<int>("english");
    QTest::addColumn<int>("punctuation");
    QTest::addColumn<int>("digits");

    QTest::newRow("empty") << QString() << QString() << 0 << 0 << 0 << 0;
    QTest::newRow("starts with a break and an indent")
        << QStringLiteral("\n    开始") << QStringLiteral("\n    开始") << 2 << 0 << 0 << 0;
    QTest::newRow("chinese space letter") << QStringLiteral("中 a") << QStringLiteral("中 a") << 1 << 1 << 0 << 0;
    QTest::newRow("full-width digits and letters")
        << QStringLiteral("１２ＡＢｃ") << QStringLiteral("12ABc") << 0 << 3 << 0 << 2;
    // Only the comma is converted. The ideographic full stop stays as it is and counts as Chinese,
    // so the row gives 1 Chinese and 1 punctuation mark.
    QTest::newRow("full-width comma, ideographic full stop")
        << QStringLiteral("，。") << QStringLiteral(",。") << 1 << 0 << 1 << 0;
    QTest::newRow("full-width space is not counted")
        << QStringLiteral("\u3000a\u3000") << QStringLiteral(" a ") << 0 << 1 << 0 << 0;
    QTest::newRow("tabs and breaks count nowhere")
        << QStringLiteral("a\tb\n\nc\x7f") << QStringLiteral("a\tb\n\nc\x7f") << 0 << 3 << 0 << 0;
    // The eight marks are the ends of the four ASCII ranges: ! to /, : to @, [ to ` and { to ~.
    // The digits 0 and 9 sit right beside / and :, so a bound that is off by one shows up in the
    // counts.
    QTest::newRow("every ASCII punctuation range")
        << QStringLiteral("!/:@[`{~09") << QStringLiteral("!/:@[`{~09") << 0 << 0 << 8 << 2;
    // One emoji is two UTF-16 units in a QString and adds 2 to the Chinese count, not 1.
    QTest::newRow("emoji: four bytes, two pairs") << QStringLiteral("😀") << QStringLiteral("😀") << 2 << 0 << 0 << 0;
    // The 9 Chinese characters, both curly quotes and the final 。 make 12. With 5 letters, 3
    // converted marks and 3 digits the word count is 23.
    QTest::newRow("chapter")
        << QStringLiteral("第一章　开始\n    “你好，World！”他说：１２３。")
        << QStringLiteral("第一章 开始\n    “你好,World!”他说:123。") << 12 << 5 << 3 << 3;
}

void WordStatisticsTest::pureScan()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QFETCH(int, chinese);
    QFETCH(int, english);
    QFETCH(int, punctuation);
    QFETCH(int, digits);
    QCOMPARE(toHalfWidth(text), converted);
    const WordStatistics statistics = scanWordStatistics(converted);
    // The extra parentheses keep the macro from taking the commas between the braces as separators
    // of its own arguments.
    QCOMPARE(statistics, (WordStatistics{chinese, english, punctuation, digits}));
    QCOMPARE(statistics.wordCount(), chinese + english + punctuation + digits);
}

void WordStatisticsTest::reportOnF12()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QFETCH(int, chinese);
    QFETCH(int, english);
    QFETCH(int, punctuation);
    QFETCH(int, digits);

    test::WritingHost host;
    host.content->setPlainText(text);
    QVERIFY(host.showAndFocus(host.content));
    // The watcher must exist before the key is sent, so that it is there when the box opens.
    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_F12);
    QVERIFY(watcher.waitForBoxes(1));

    QCOMPARE(watcher.seen().size(), 1);
    const auto &box = watcher.seen().first();
    QCOMPARE(box.text, QStringLiteral("共有中文:%1个,共有英文:%2个,总有标点符号:%3个,总有数字:%4个,本章字数:%5个。")
                           .arg(chinese)
                           .arg(english)
                           .arg(punctuation)
                           .arg(digits)
                           .arg(chinese + english + punctuation + digits));
    QCOMPARE(box.caption, QStringLiteral("字数统计详细统计"));
    QCOMPARE(box.icon, int(QMessageBox::NoIcon));
    QCOMPARE(box.buttonCount, 1);

    // The box keeps the half-width text, and the live count follows it (a former full-width space
    // no longer counts).
    QCOMPARE(host.content->toPlainText(), converted);
    QCOMPARE(host.countLabel->text(), QString::number(liveCount(converted)));
}

void WordStatisticsTest::conversionIsOneUndoStep()
{
    test::WritingHost host;
    const QString original = QStringLiteral("第一段，ＡＢ\n第二段：１２　结束");
    host.content->setPlainText(original);
    QVERIFY(host.showAndFocus(host.content));
    QTextCursor caret = host.content->textCursor();
    // Positions 3 to 6 cover ，ＡＢ, so the selected characters are themselves among those the
    // conversion replaces.
    caret.setPosition(3);
    caret.setPosition(6, QTextCursor::KeepAnchor);
    host.content->setTextCursor(caret);

    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_F12);
    QVERIFY(watcher.waitForBoxes(1));
    QCOMPARE(host.content->toPlainText(), QStringLiteral("第一段,AB\n第二段:12 结束"));
    // The same length, so the caret and the selection stay where the author left them.
    QCOMPARE(host.content->textCursor().anchor(), 3);
    QCOMPARE(host.content->textCursor().position(), 6);

    // Both paragraphs were changed, yet a single Ctrl+Z must bring everything back.
    QTest::keyClick(host.content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.content->toPlainText(), original);
}

void WordStatisticsTest::unchangedTextIsNotRewritten()
{
    test::WritingHost host;
    host.content->setPlainText(QStringLiteral("已经是半角, 123"));
    host.content->document()->clearUndoRedoStacks();
    QVERIFY(host.showAndFocus(host.content));
    int changes = 0;
    // Connected only after the text is set and the window shown, so the counter sees nothing but
    // what F12 causes.
    connect(host.content->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });

    test::MessageBoxWatcher watcher;
    QTest::keyClick(host.content, Qt::Key_F12);
    QVERIFY(watcher.waitForBoxes(1));
    QCOMPARE(watcher.seen().first().text,
             QStringLiteral("共有中文:5个,共有英文:0个,总有标点符号:1个,总有数字:3个,本章字数:9个。"));
    QCOMPARE(changes, 0);
    // Rewriting the box with identical text would look the same but leave an undo step behind.
    QVERIFY(!host.content->document()->isUndoAvailable());
}

QTEST_MAIN(WordStatisticsTest)
#include "test_word_statistics.moc"
