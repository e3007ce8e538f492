// The writing window's three layout rules, as pure arithmetic and wired to the real window.
#include "program_dir_fixture.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "writer/model/writer_layout.h"
#include "writer/writing_window.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace aurvane;

// Pins down the arithmetic that places the text box, the list, the name box and the splitter bar,
// then checks that the real window obeys it. The pure tests take the stored layout, apply the
// resize, splitter or wide-list rule and compare boxes written as left, top, width, height. A rule
// edits the layout it is given, so the result can depend on what was applied before. The window
// tests reach the same rules by mouse, F11 and show-state changes and measure the widgets. Box is
// declared as a metatype so that it can be a column in the test tables.
Q_DECLARE_METATYPE(aurvane::Box)

class WriterLayoutTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resizeRule_data();
    void resizeRule();
    void splitterRule_data();
    void splitterRule();
    void wideListIsNotAToggle();
    void orderOfRulesMatters();
    void windowFollowsRules();
    void layoutHoldsInAnyOrder_data();
    void layoutHoldsInAnyOrder();
};

void WriterLayoutTest::resizeRule_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<Box>("content");
    QTest::addColumn<Box>("list");
    QTest::addColumn<Box>("splitter");
    // The text box is W - 119 by H - 65, the list H - 112 high and the bar H - 55. Here that gives
    // 1801, 1015, 968 and 1025, and the text box ends at 99 + 1801 = 1900, which is W - 20.
    QTest::newRow("1920x1080") << 1920 << 1080 << Box{99, 38, 1801, 1015} << Box{0, 88, 88, 968} << Box{90, 32, 8, 1025};
    QTest::newRow("stored 800x400") << 800 << 400 << Box{99, 38, 681, 335} << Box{0, 88, 88, 288} << Box{90, 32, 8, 345};
    // The rule does not clamp: 100 - 119 stays -19 in the layout. Only the widgets turn a negative
    // size into zero.
    QTest::newRow("tiny gives negative") << 100 << 50 << Box{99, 38, -19, -15} << Box{0, 88, 88, -62} << Box{90, 32, 8, -5};
}

void WriterLayoutTest::resizeRule()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(Box, content);
    QFETCH(Box, list);
    QFETCH(Box, splitter);
    WriterLayout layout = storedWriterLayout();
    applyResizeRule(layout, w, h);
    QCOMPARE(layout.content, content);
    QCOMPARE(layout.list, list);
    QCOMPARE(layout.splitter, splitter);
    QCOMPARE(layout.name, (Box{3, 33, 81, 24})); // the left column keeps its stored widths
}

void WriterLayoutTest::splitterRule_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("contentLeft");
    QTest::addColumn<int>("contentWidth");
    // With the bar at B, the list is B - 2 wide, the name box B - 5, and the text box runs from B
    // + 9 to W - 18. B = 90 gives 88, 85, 99 and a width of 1000 - 18 - 99 = 883.
    QTest::newRow("stored position") << 1000 << 90 << 90 << 88 << 85 << 99 << 883;
    QTest::newRow("below 8") << 1000 << -40 << 8 << 6 << 3 << 17 << 965;
    // The bar stops at 1000 - 20 = 980. The text box then starts at 989, and its width of 1000 -
    // 18 - 989 = -7 is kept as it is.
    QTest::newRow("beyond W-20") << 1000 << 2000 << 980 << 978 << 975 << 989 << -7;
    // Below a width of 28 the two limits cross and the upper one wins: the bar goes to 20 - 20 =
    // 0, not to 8, and the list width becomes -2.
    QTest::newRow("narrow window ends at W-20") << 20 << 5 << 0 << -2 << -5 << 9 << -7;
}

void WriterLayoutTest::splitterRule()
{
    QFETCH(int, w);
    QFETCH(int, proposed);
    QFETCH(int, bar);
    QFETCH(int, listWidth);
    QFETCH(int, nameWidth);
    QFETCH(int, contentLeft);
    QFETCH(int, contentWidth);
    WriterLayout layout = storedWriterLayout();
    applySplitterRule(layout, proposed, w);
    QCOMPARE(layout.splitter.left, bar);
    QCOMPARE(layout.list.width, listWidth);
    QCOMPARE(layout.name.width, nameWidth);
    QCOMPARE(layout.content.left, contentLeft);
    QCOMPARE(layout.content.width, contentWidth);
    QCOMPARE(layout.content.top, 38); // nothing moves vertically
    // This is the stored height. A drag leaves it alone, while the resize rule would set H - 55.
    QCOMPARE(layout.splitter.height, 360);
}

void WriterLayoutTest::wideListIsNotAToggle()
{
    WriterLayout once = storedWriterLayout();
    applyWideListLayout(once, 1200);
    QCOMPARE(once.list.width, 170);
    QCOMPARE(once.name.width, 170);
    QCOMPARE(once.content.left, 171);
    QCOMPARE(once.splitter.left, 171);
    QCOMPARE(once.content.width, 1000);
    // The wide list puts the right edge of the text box at W - 29, unlike a resize (W - 20) or a
    // drag (W - 18).
    QCOMPARE(once.content.left + once.content.width, 1200 - 29);
    WriterLayout twice = once;
    applyWideListLayout(twice, 1200);
    // The rule sets fixed positions, so applying it to its own result changes nothing and does not
    // bring the narrow list back.
    QCOMPARE(twice, once);
}

void WriterLayoutTest::orderOfRulesMatters()
{
    // After F11 a resize keeps the left edge 171 and the right edge where the resize rule puts it for
    // the stored left edge (W - 20): the text box never runs past the window.
    WriterLayout layout = storedWriterLayout();
    applyWideListLayout(layout, 1000);
    applyResizeRule(layout, 1200, 800);
    QCOMPARE(layout.content.left, 171);
    QCOMPARE(layout.content.width, 1200 - 20 - 171);
    // The same after a drag.
    applySplitterRule(layout, 400, 1200);
    // The drag left the right edge at 1200 - 18 = 1182, beyond a window 1000 wide. The resize has
    // to pull it in to 980.
    applyResizeRule(layout, 1000, 800);
    QCOMPARE(layout.content.left + layout.content.width, 1000 - 20);
    layout = storedWriterLayout();
    applyWideListLayout(layout, 1000);
    // A drag afterwards restores list right edge = bar - 2 and text box left = bar + 9.
    applySplitterRule(layout, 300, 1200);
    QCOMPARE(layout.list.left + layout.list.width, 298);
    QCOMPARE(layout.content.left, 309);
}

void WriterLayoutTest::windowFollowsRules()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文")}});
    ChapterBook book;
    const Result<> opened = book.open(paths::chapterDatabase());
    QVERIFY2(opened, qPrintable(opened.message()));
    // The window works on the book through this pointer, so the book is declared first and
    // destroyed after it.
    WritingWindow window(&book);
    QVERIFY(window.loadChapters());
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The rules are fed the outer size, frame included, so the expected values come from
    // frameGeometry and not from the size passed to resize.
    const int w = window.frameGeometry().width();
    const int h = window.frameGeometry().height();

    auto *content = window.findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框"));
    auto *bar = window.findChild<QWidget *>(QStringLiteral("分隔条1"));
    QVERIFY(content && list && bar);
    QCOMPARE(content->geometry(), QRect(99, 38, w - 119, h - 65));
    QCOMPARE(list->geometry(), QRect(0, 88, 88, h - 112));
    QCOMPARE(bar->geometry(), QRect(90, 32, 8, h - 55));

    // A real drag of the bar: press inside it, move, release.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(3, 100));
    // A move has no button that caused it, hence NoButton; the held left button goes in the next
    // argument. The pointer travels from 3 to 113 in the bar's own coordinates, which takes the
    // bar from 90 to 90 + 110 = 200.
    QMouseEvent move(QEvent::MouseMove, QPointF(3 + 110, 100), bar->mapToGlobal(QPointF(3 + 110, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // The point is still local to the bar, which has moved by now. Finding the bar at 200
    // afterwards also shows that the release does not shift it a second time.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(3 + 110, 100));
    QCOMPARE(bar->x(), 200);
    QCOMPARE(list->width(), 198);
    QCOMPARE(content->geometry(), QRect(209, 38, w - 18 - 209, h - 65));

    window.applyWideList();
    QCOMPARE(list->width(), 170);
    QCOMPARE(content->x(), 171);
    QCOMPARE(bar->x(), 171);

    // Negative sizes show as zero-sized controls.
    QMouseEvent far(QEvent::MouseMove, QPointF(5000, 100), bar->mapToGlobal(QPointF(5000, 100)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(0, 100));
    QApplication::sendEvent(bar, &far);
    // The bar stops at W - 20, so the layout holds the raw width W - 18 - (W - 11) = -7 while the
    // widget shows 0.
    QCOMPARE(window.layout().content.width, -7);
    QCOMPARE(content->width(), 0);
}

void WriterLayoutTest::layoutHoldsInAnyOrder_data()
{
    // Each row lists step names that the test carries out in turn; hide and show stand for Esc and
    // the start button.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("F11, Esc, 开始码字") << QStringList{u"F11"_qs, u"hide"_qs, u"show"_qs};
    QTest::newRow("F11, restore, maximise") << QStringList{u"F11"_qs, u"restore"_qs, u"maximise"_qs};
    QTest::newRow("restore, F11, maximise, hide, show")
        << QStringList{u"restore"_qs, u"F11"_qs, u"maximise"_qs, u"hide"_qs, u"show"_qs};
    // The restore comes while the window is hidden. showNormal also makes it visible, so the
    // layout is already measured at that step, before the show.
    QTest::newRow("F11, hide, restore, show, maximise")
        << QStringList{u"F11"_qs, u"hide"_qs, u"restore"_qs, u"show"_qs, u"maximise"_qs};
    // The drag asks for the bar at 90 + 200 = 290 while the window is maximised. The smaller
    // restored window must then narrow the text box and not let it stick out.
    QTest::newRow("drag, restore, maximise") << QStringList{u"drag"_qs, u"restore"_qs, u"maximise"_qs};
}

void WriterLayoutTest::layoutHoldsInAnyOrder()
{
    QFETCH(QStringList, steps);
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("正文").repeated(400)}});
    ChapterBook book;
    QVERIFY(book.open(paths::chapterDatabase()));
    WritingWindow window(&book);
    QVERIFY(window.loadChapters());
    window.setGeometry(50, 50, 800, 400); // the stored bounds a restore returns to
    window.showMaximized(); // as start-up shows it
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *content = window.findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    for (const QString &step : std::as_const(steps)) {
        if (step == u"F11") {
            content->setFocus();
            QTest::keyClick(content, Qt::Key_F11);
        } else if (step == u"hide") {
            window.hide();
        } else if (step == u"show") {
            window.setVisible(true); // what "开始码字" does
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        } else if (step == u"maximise") {
            window.showMaximized();
        } else if (step == u"restore") {
            window.showNormal();
        } else if (step == u"drag") {
            auto *bar = window.findChild<QWidget *>(QStringLiteral("分隔条1"));
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(3, 100));
            QMouseEvent move(QEvent::MouseMove, QPointF(3 + 200, 100), bar->mapToGlobal(QPointF(3 + 200, 100)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(3 + 200, 100));
        }
        // Lets posted resize and layout events arrive before anything is measured.
        QCoreApplication::processEvents();
        // A hidden window is not measured; the steps that follow show whether it comes back with a
        // valid layout.
        if (!window.isVisible())
            continue;
        // The whole text box, its scroll bar included, lies inside the window.
        const QRect box = content->geometry();
        // QRect::right() is left + width - 1, so a box at 99 with width 681 gives 779. That is why
        // a strict comparison with the width still allows a box flush with the edge.
        QVERIFY2(box.right() < window.width() && box.bottom() < window.height(),
                 qPrintable(QStringLiteral("after %1: text box %2,%3 %4x%5 in a window %6x%7")
                                .arg(step).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                .arg(window.width()).arg(window.height())));
        // A box squeezed to nothing would pass the check above, so its width is tested as well.
        QVERIFY(box.width() > 0);
    }
}

QTEST_MAIN(WriterLayoutTest)
#include "test_writer_layout.moc"
