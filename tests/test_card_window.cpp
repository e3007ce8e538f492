// The 设定 book in the writing window: a card from the selection with Ctrl+K, the window 设定 (F6)
// with its filter, a card's mentions, and the jump to its first and last appearance.
#include "typing.h"
#include "writing_host.h"
#include "storage/cards/card_store.h"
#include "writer/cards/card_book_window.h"
#include "writer/cards/card_marks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace aurvane;

namespace {
// With the aliases 玄德 and 刘玄德, the card 刘备 has two mentions in the first chapter (刘备, 玄德) and two
// in the third (玄德, 刘玄德). The second chapter has none, so a list of places has to go from 1 to 3.
// 茅庐 occurs once, in the third.
const QList<QPair<QString, QString>> kChapters = {
    {QStringLiteral("第一章 桃园"), QStringLiteral("话说天下大势。\r\n刘备字玄德，与关羽结义。")},
    {QStringLiteral("第二章 无关"), QStringLiteral("是日无事。")},
    {QStringLiteral("第三章 三顾"), QStringLiteral("玄德三顾茅庐，孔明出山。\r\n刘玄德大喜。")},
};

// Searches two levels, categories and the cards below them. It matches by prefix because the item
// text carries the count: both "刘备" and "刘备（4）" find the same card, the longer form checking the
// count as well. Gives null when no card matches.
QTreeWidgetItem *cardItem(QTreeWidget *tree, const QString &name)
{
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
            if (tree->topLevelItem(g)->child(c)->text(0).startsWith(name))
                return tree->topLevelItem(g)->child(c);
    return nullptr;
}
} // namespace

// Qt Test runs the slots one by one. Each builds its own host and card store, so card counts start
// from zero in each test.
class CardWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cardFromTheSelection();
    void mentionsAndJumps();
    void marksFollowOneParagraph();
};

void CardWindowTest::cardFromTheSelection()
{
    test::WritingHost host(true, kChapters);
    QVERIFY(host.showAndFocus(host.content));
    QTextCursor cursor(host.content->document());
    const int at = host.content->toPlainText().indexOf(QStringLiteral("关羽"));
    cursor.setPosition(at);
    // Moving with KeepAnchor selects the two characters of 关羽, which the dialog is then expected
    // to offer as the card's name.
    cursor.setPosition(at + 2, QTextCursor::KeepAnchor);
    host.content->setTextCursor(cursor);

    QString shownName;
    QString shownCategory;
    // Ctrl+K opens a modal dialog, and the key click below does not return until it closes. The
    // answer is therefore queued first and runs inside the dialog's own event loop; placed after
    // the key click, it would never be reached.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = nullptr;
        // The dialog may not be active yet when the timer fires, so this retries until it is. A
        // failed check in here leaves only the lambda, not the test.
        QTRY_VERIFY((dialog = QApplication::activeModalWidget()) && dialog->objectName() == u"新建设定");
        // The values are copied out and compared after the dialog has closed, where a failed
        // comparison ends the test function itself.
        shownName = dialog->findChild<QLineEdit *>(QStringLiteral("设定名称"))->text();
        shownCategory = dialog->findChild<QComboBox *>(QStringLiteral("分类"))->currentText();
        test::typeText(dialog->findChild<QLineEdit *>(QStringLiteral("简介")), QStringLiteral("红脸"));
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); // Enter accepts
    });
    // Has to listen before the key click, since the card is added while that click is still
    // running.
    QSignalSpy changed(host.window.get(), &WritingWindow::cardsChanged);
    QTest::keyClick(host.content, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shownName, QStringLiteral("关羽"));
    QCOMPARE(shownCategory, QStringLiteral("人物"));
    const QList<Card> cards = host.window->cardStore()->all();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards[0].name, QStringLiteral("关羽"));
    QCOMPARE(cards[0].category, QStringLiteral("人物"));
    QCOMPARE(cards[0].description, QStringLiteral("红脸"));
    QCOMPARE(host.content->toPlainText().mid(at, 2), QStringLiteral("关羽")); // the text is untouched

    // Esc leaves no card behind.
    host.window->activateWindow();
    // The closed dialog may have left the window inactive, and the second Ctrl+K needs the window
    // active to work as a shortcut.
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(host.content, Qt::Key_K, Qt::ControlModifier);
    // The one card is 关羽 from the first half; the cancelled dialog added nothing.
    QCOMPARE(host.window->cardStore()->all().size(), 1);
}

void CardWindowTest::mentionsAndJumps()
{
    test::WritingHost host(true, kChapters);
    Card liu;
    liu.category = QStringLiteral("人物");
    liu.name = QStringLiteral("刘备");
    // 刘玄德 contains 玄德. At one place the longest term counts, so the text 刘玄德 is one mention of
    // this card, not two.
    liu.aliases = {QStringLiteral("玄德"), QStringLiteral("刘玄德")};
    liu.description = QStringLiteral("字玄德");
    QVERIFY(host.window->cardStore()->add(liu).ok());
    Card place;
    place.category = QStringLiteral("地点");
    place.name = QStringLiteral("茅庐");
    QVERIFY(host.window->cardStore()->add(place).ok());
    QVERIFY(host.showAndFocus(host.content));

    QTest::keyClick(host.content, Qt::Key_F6);
    CardBookWindow *window = host.window->cardWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("设定列表"));
    QVERIFY(cardItem(tree, QStringLiteral("刘备（4）"))); // 刘备, 玄德 / 玄德, 刘玄德
    QVERIFY(cardItem(tree, QStringLiteral("茅庐（1）")));

    // The filter finds a card by an alias and hides the others and their empty categories.
    test::typeText(window->findChild<QLineEdit *>(QStringLiteral("筛选")), QStringLiteral("玄德"));
    // The filter hides items and leaves them in the tree, which is why cardItem still finds 茅庐
    // below and the test can ask whether it is hidden.
    QVERIFY(!cardItem(tree, QStringLiteral("刘备"))->isHidden());
    QVERIFY(cardItem(tree, QStringLiteral("茅庐"))->isHidden());
    QVERIFY(cardItem(tree, QStringLiteral("茅庐"))->parent()->isHidden());

    tree->setCurrentItem(cardItem(tree, QStringLiteral("刘备")));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("别名"))->text(), QStringLiteral("玄德、刘玄德"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("出现概况"))->text(),
             QStringLiteral("共 4 处，见于 2 章；首次：1. 第一章 桃园；最后：3. 第三章 三顾"));
    auto *places = window->findChild<QListWidget *>(QStringLiteral("出现"));
    QCOMPARE(places->count(), 2);
    // Item 1 is the second chapter that has mentions, but its text carries the chapter's own
    // number, 3.
    QCOMPARE(places->item(1)->text(), QStringLiteral("3. 第三章 三顾 · 2 处"));

    // Enter on a chapter: the writing window shows it with the first mention there selected.
    places->setFocus();
    places->setCurrentRow(1);
    QTest::keyClick(places, Qt::Key_Return);
    // Rows count from 0, so the third chapter is row 2.
    QTRY_COMPARE(host.list->currentRow(), 2);
    QCOMPARE(host.content->textCursor().selectedText(), QStringLiteral("玄德"));
    QCOMPARE(host.content->textCursor().selectionStart(), 0);
    QTRY_VERIFY(host.content->hasFocus());

    // 首次出现: back to the first chapter, on its first mention.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("首次出现")), Qt::LeftButton);
    QTRY_COMPARE(host.list->currentRow(), 0);
    QCOMPARE(host.content->textCursor().selectedText(), QStringLiteral("刘备"));

    // Written meanwhile in the chapter: back in 设定 the counts follow, and an unsaved edit stays.
    QTest::keyClick(host.content, Qt::Key_End);
    test::typeText(host.content, QStringLiteral("刘备"));
    window->findChild<QLineEdit *>(QStringLiteral("简介"))->setText(QStringLiteral("未保存"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The four earlier mentions plus the one just typed. The first chapter goes from 2 to 3, as
    // checked below. The counts are looked at after the window is activated again.
    QTRY_VERIFY(cardItem(tree, QStringLiteral("刘备（5）")));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("简介"))->text(), QStringLiteral("未保存"));
    QCOMPARE(places->item(0)->text(), QStringLiteral("1. 第一章 桃园 · 3 处"));
    host.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    // Two key presses take away the two characters of 刘备, which brings the count back to 4.
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QTest::keyClick(host.content, Qt::Key_Backspace);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY(cardItem(tree, QStringLiteral("刘备（4）")));

    // A card renamed in the window: its mentions follow the new name.
    window->findChild<QLineEdit *>(QStringLiteral("别名"))->setText(QStringLiteral("玄德"));
    // Created only now, so that it counts the signal of this one save.
    QSignalSpy changed(host.window.get(), &WritingWindow::cardsChanged);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("保存")), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QVERIFY(cardItem(tree, QStringLiteral("刘备（4）"))); // 刘玄德 now counts as its 玄德
    // first() is 刘备, because the store lists 人物 cards ahead of 地点 cards.
    QCOMPARE(host.window->cardStore()->all().first().aliases, QStringList{QStringLiteral("玄德")});
}

namespace {
// The dotted ranges the highlighter laid on paragraph `index`: "start+length" each.
QStringList dotted(QPlainTextEdit *content, int index)
{
    QStringList ranges;
    // The marks are read from the block's layout, where a highlighter puts its formats, and not
    // from the document's own character formats. That is why marking leaves the text and the undo
    // history alone.
    const QTextBlock block = content->document()->findBlockByNumber(index);
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::DotLine)
            ranges.append(QStringLiteral("%1+%2").arg(range.start).arg(range.length));
    return ranges;
}
} // namespace

void CardWindowTest::marksFollowOneParagraph()
{
    // Each double line break leaves an empty paragraph between, so the text sits in blocks 0, 2
    // and 4. In block 4, 关羽 starts at 0 and 刘备 at 3.
    test::WritingHost host(true, {{QStringLiteral("一"), QStringLiteral("刘备说话。\r\n\r\n无人。\r\n\r\n关羽与刘备同来。")}});
    Card liu;
    liu.category = QStringLiteral("人物");
    liu.name = QStringLiteral("刘备");
    liu.description = QStringLiteral("字玄德，涿郡人");
    QVERIFY(host.window->cardStore()->add(liu).ok());
    QVERIFY(host.showAndFocus(host.content));
    const QString before = host.content->toPlainText();
    CardMarks *marks = host.window->cardMarks();
    // 刘备 is already in the store, yet nothing has been scanned. The marks for both cards appear
    // after the Ctrl+K below.
    QCOMPARE(marks->scannedParagraphs(), 0u);

    // A card made with Ctrl+K is marked at once, in every paragraph, and the text stays as it was.
    QTextCursor cursor(host.content->document());
    const int guan = before.indexOf(QStringLiteral("关羽"));
    cursor.setPosition(guan);
    cursor.setPosition(guan + 2, QTextCursor::KeepAnchor);
    host.content->setTextCursor(cursor);
    // Queued ahead of Ctrl+K for the same reason as in cardFromTheSelection. Enter alone is enough
    // here, as the name comes from the selection.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget()->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(host.content, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(host.window->cardStore()->all().size(), 2);
    // Retried because the formats may be laid only once the event loop runs. Block 0 names only
    // 刘备, so this also shows that the card added straight to the store is marked now.
    QTRY_COMPARE(dotted(host.content, 0), QStringList{QStringLiteral("0+2")});
    QCOMPARE(dotted(host.content, 2), QStringList());
    QCOMPARE(dotted(host.content, 4), QStringList({QStringLiteral("0+2"), QStringLiteral("3+2")}));
    QCOMPARE(host.content->toPlainText(), before);
    QCOMPARE(host.content->document()->isUndoAvailable(), false); // marking is no edit

    // Typing a name into the middle paragraph: that paragraph alone is scanned again.
    const quint64 scanned = marks->scannedParagraphs();
    cursor = QTextCursor(host.content->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    host.content->setTextCursor(cursor);
    test::typeText(host.content, QStringLiteral("刘备"));
    // Scanning all five paragraphs after each of the two characters would give 10.
    QCOMPARE(marks->scannedParagraphs() - scanned, 2u); // one scan per typed character
    QCOMPARE(marks->marksIn(2).size(), size_t(1));
    // 无人。 fills positions 0 to 2, so the typed name begins at 3.
    QTRY_COMPARE(dotted(host.content, 2), QStringList{QStringLiteral("3+2")});
    QCOMPARE(dotted(host.content, 0), QStringList{QStringLiteral("0+2")});
    QCOMPARE(dotted(host.content, 4), QStringList({QStringLiteral("0+2"), QStringLiteral("3+2")}));
    // Breaking the name takes its mark away.
    QTest::keyClick(host.content, Qt::Key_Left);
    // The caret stands between the two characters, so the paragraph now reads 刘之备, which holds no
    // term of either card.
    test::typeText(host.content, QStringLiteral("之"));
    QTRY_COMPARE(dotted(host.content, 2), QStringList());

    // Hovering a mark shows the card's description.
    host.content->ensureCursorVisible();
    QTextCursor onName(host.content->document()->findBlockByNumber(0));
    // Position 1 lies inside 刘备, so the caret rectangle there gives a point on the marked name.
    onName.setPosition(1);
    const QPoint point = host.content->cursorRect(onName).center();
    // Sent to the viewport with viewport coordinates, since that is the widget of a QPlainTextEdit
    // that receives mouse and tooltip events.
    QHelpEvent hover(QEvent::ToolTip, point, host.content->viewport()->mapToGlobal(point));
    QApplication::sendEvent(host.content->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("刘备（人物）\n字玄德，涿郡人"));
}

QTEST_MAIN(CardWindowTest)
#include "test_card_window.moc"
