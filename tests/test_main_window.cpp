// The main window's frame: page navigation, the decoration timer, "开始码字", the tray, closing,
// dragging, the picture buttons and the colour flicker.
#include "pages/browser_view.h"
#include "pages/home_page.h"
#include "platform/gui/font_fallback.h"
#include "main_window_host.h"
#include "shell/main_window.h"
#include "widgets/bundled_assets.h"
#include "widgets/picture_button.h"
#include "widgets/transparent_label.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace aurvane;

namespace {

// Each name, the last one included, is ended by CR LF: {"A", "B"} gives "A\r\nB\r\n". The bytes go
// in as they stand, with no text encoding applied, so the tests that compare item texts use ASCII
// names.
QByteArray lines(std::initializer_list<const char *> names)
{
    QByteArray bytes;
    for (const char *name : names)
        bytes += QByteArray(name) + "\r\n";
    return bytes;
}

using test::itemTexts;

// The main window shown offscreen in a temporary program directory, on its home page.
struct Shown : test::MainWindowHost {
    void click(const QString &button) const { clickPictureButton(button); }
    int page() const { return child<QTabWidget>(QStringLiteral("选择夹1"))->currentIndex(); }
    QTimer *flicker() const { return window->homePage()->flickerTimer(); }
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so every window created below measures its text with the
    // fallbacks already in place.
    void initTestCase() { installFontFallbacks(); }
    void frameAndControls();
    void pageButtons_data();
    void pageButtons();
    void pageButtonTwiceReloadsTwice_data();
    void pageButtonTwiceReloadsTwice();
    void homePageRestartsFlicker();
    void startWriting();
    void trayCodes();
    void trayOtherCodesChangeNothing_data();
    void trayOtherCodesChangeNothing();
    void minimiseWithoutNotificationArea();
    void flickerDrawOrderAndBounds();
    void flickerRangesOverManyDraws();
    void flickerPausesUnseen_data();
    void flickerPausesUnseen();
    void pictureButtonHighlight();
    void labelShrinksToLargestFittingSize_data();
    void labelShrinksToLargestFittingSize();
    void texturedBackgroundTilesLikeTheBrush();
    void dragByBackground();
    void closeTellsOwner();
    void browsersPreparedWhenEnabledAgain();
};

// Holds the layout of a freshly opened window to exact pixels, control by control. Moving or
// resizing a control means changing its numbers here too.
void MainWindowTest::frameAndControls()
{
    Shown shown;
    MainWindow *w = shown.window;
    QCOMPARE(w->objectName(), QStringLiteral("主窗口"));
    QCOMPARE(w->size(), QSize(900, 590));
    QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w->windowIcon().availableSizes().value(0), QSize(32, 32));

    auto *pages = shown.child<QTabWidget>(QStringLiteral("选择夹1"));
    // The tab control is wider than the 900 pixel window: it starts at -2 and is 904 wide, so it
    // reaches two pixels past either side. Below, 103 + 488 = 591 is one pixel past the height of
    // 590.
    QCOMPARE(pages->geometry(), QRect(-2, 103, 904, 488));
    QCOMPARE(pages->count(), 5);
    // The captions count from 1 while the indexes count from 0, so the page with caption "2" is
    // widget(1).
    for (int i = 0; i < 5; ++i)
        QCOMPARE(pages->tabText(i), QString::number(i + 1));
    QCOMPARE(pages->currentIndex(), 0);
    // A page's stored positions count from the tab control's corner.
    QCOMPARE(pages->widget(1)->mapTo(pages, QPoint(0, 0)), QPoint(0, 0));

    // Object name and geometry of each picture button. Buttons 1 to 5 form a row with a step of
    // 162 pixels: 92, 254, 416, 578, 740.
    const QList<QPair<const char16_t *, QRect>> bounds{
        {u"图形按钮1", {92, 16, 70, 70}},  {u"图形按钮2", {254, 16, 70, 70}}, {u"图形按钮3", {416, 16, 70, 70}},
        {u"图形按钮4", {578, 16, 70, 70}}, {u"图形按钮5", {740, 16, 70, 70}}, {u"图形按钮8", {827, 9, 20, 20}},
        {u"图形按钮9", {857, 31, 20, 20}}, {u"图形按钮7", {153, 88, 120, 136}}, {u"图形按钮6", {325, 296, 254, 82}},
    };
    for (const auto &[name, rect] : bounds) {
        auto *button = shown.child<PictureButton>(QString::fromUtf16(name));
        // A null pointer ends the test here with the button's name, before the lines below would
        // use it.
        QVERIFY2(button, qPrintable(QString::fromUtf16(name)));
        QCOMPARE(button->geometry(), rect);
        QVERIFY(!button->normalPicture().isNull());
        // Buttons 7, 8 and 9 keep the plain arrow; the other six in the table show the pointing
        // hand.
        const bool hand = QString::fromUtf16(name) != u"图形按钮7" && QString::fromUtf16(name) != u"图形按钮8"
                          && QString::fromUtf16(name) != u"图形按钮9";
        QCOMPARE(button->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QCOMPARE(shown.child<PictureButton>(QStringLiteral("图形按钮1"))->normalPicture().size(), QSize(70, 70));
    // A picture need not have its button's size: this one is 255x75 in a button of 254x82, and
    // button 7 has a 120x120 picture in 120x136.
    QCOMPARE(shown.child<PictureButton>(QStringLiteral("图形按钮6"))->normalPicture().size(), QSize(255, 75));
    QCOMPARE(shown.child<PictureButton>(QStringLiteral("图形按钮8"))->highlightedPicture().size(), QSize(20, 20));
    QCOMPARE(shown.child<PictureButton>(QStringLiteral("图形按钮7"))->normalPicture().size(), QSize(120, 120));
    // A button may have no highlighted picture at all, so code that uses one has to expect a null
    // pixmap.
    QVERIFY(shown.child<PictureButton>(QStringLiteral("图形按钮7"))->highlightedPicture().isNull());

    auto *banner = shown.child<TransparentLabel>(QStringLiteral("透明标签1"));
    QCOMPARE(banner->text(), QStringLiteral("Inkwold：Aurvane特别纪念版！   主程序版本：1.0.1.0"));
    QCOMPARE(banner->geometry(), QRect(298, 570, 304, 16));
    QCOMPARE(banner->textColor(), QColor(Qt::black));
    // Drawn above the pages: the widget found at its centre is the banner itself.
    QCOMPARE(w->childAt(banner->geometry().center()), banner);

    auto *name = shown.child<TransparentLabel>(QStringLiteral("透明标签5"));
    auto *edition = shown.child<TransparentLabel>(QStringLiteral("透明标签6"));
    QCOMPARE(name->text(), QStringLiteral("Aurvane"));
    QCOMPARE(edition->text(), QStringLiteral("特别纪念版"));
    QCOMPARE(name->geometry(), QRect(322, 65, 184, 72));
    QCOMPARE(edition->geometry(), QRect(386, 141, 424, 96));
    // Whatever face stands in, the title is never cut off.
    QVERIFY(QFontMetrics(name->font()).horizontalAdvance(name->text()) <= name->width());
    QVERIFY(QFontMetrics(edition->font()).horizontalAdvance(edition->text()) <= edition->width());
    QVERIFY(name->font().bold());
}

// Each row names a button, the tab index it must lead to and whether the flicker timer runs there.
// Index 0, the home page, is the one row where it does.
void MainWindowTest::pageButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("flickerRuns");
    QTest::newRow("码字") << QStringLiteral("图形按钮1") << 0 << true;
    QTest::newRow("章节目录") << QStringLiteral("图形按钮2") << 1 << false;
    QTest::newRow("音乐") << QStringLiteral("图形按钮3") << 2 << false;
    QTest::newRow("网页") << QStringLiteral("图形按钮4") << 3 << false;
    QTest::newRow("帮助") << QStringLiteral("图形按钮5") << 4 << false;
}

// Runs once per row with a new window and a new program directory, so no row sees the page or the
// lists another one left.
void MainWindowTest::pageButtons()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(bool, flickerRuns);
    Shown shown;
    QVERIFY(shown.flicker()->isActive()); // from creation, the home page being current
    QCOMPARE(shown.flicker()->interval(), 90);
    // Both files are written after the window is up, so only the clicks below can bring their
    // lines into the lists. With one line in each, a count of 1 tells which list was read.
    shown.dir.write(QStringLiteral("目录/章节目录.zj"), lines({"甲"}));
    shown.dir.write(QStringLiteral("目录/歌曲目录.gq"), lines({"/music/a.mp3"}));
    auto *chapters = shown.child<QListWidget>(QStringLiteral("列表框2"));
    auto *songs = shown.child<QListWidget>(QStringLiteral("列表框1"));

    // Without this step the row for button 1 would start and end on page 0 with the timer running
    // from creation, and would prove nothing. The row for button 5 clicks the same button twice.
    shown.click(QStringLiteral("图形按钮5")); // leave the home page first
    shown.click(button);
    QCOMPARE(shown.page(), page);
    QCOMPARE(shown.flicker()->isActive(), flickerRuns);
    // Leaving the home page also sets the interval to 0, so the return has to set 90 again and not
    // merely start the timer.
    QCOMPARE(shown.flicker()->interval(), flickerRuns ? 90 : 0);
    // Only the chapter and music pages load their lists, each only its own.
    QCOMPARE(chapters->count(), page == 1 ? 1 : 0);
    QCOMPARE(songs->count(), page == 2 ? 1 : 0);
}

void MainWindowTest::pageButtonTwiceReloadsTwice_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("list");
    QTest::newRow("chapters") << QStringLiteral("图形按钮2") << QStringLiteral("目录/章节目录.zj") << QStringLiteral("列表框2");
    QTest::newRow("songs") << QStringLiteral("图形按钮3") << QStringLiteral("目录/歌曲目录.gq") << QStringLiteral("列表框1");
}

// The second click finds its page already current. QTabWidget sends no currentChanged for an
// unchanged index, so the reload has to come from the click itself.
void MainWindowTest::pageButtonTwiceReloadsTwice()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(QString, list);
    Shown shown;
    auto *items = shown.child<QListWidget>(list);
    QCOMPARE(items->count(), 0); // nothing fills the list before the navigation
    shown.dir.write(file, lines({"A", "B"}));
    shown.click(button);
    // The list shows the file backwards: its last line stands on top.
    QCOMPARE(itemTexts(items), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // Selects "A", so that the -1 checked after the reload shows a selection really dropped and
    // not one that never existed.
    items->setCurrentRow(1);

    shown.dir.write(file, lines({"A", "B", "C"}));
    shown.click(button); // the same page again reloads the list from the file
    QCOMPARE(itemTexts(items), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(items->currentRow(), -1);
    QCOMPARE(shown.page(), button == u"图形按钮2" ? 1 : 2);
}

// Follows the timer through a full round: running on the home page, stopped on another page,
// running again after the return.
void MainWindowTest::homePageRestartsFlicker()
{
    Shown shown;
    auto *name = shown.child<TransparentLabel>(QStringLiteral("透明标签5"));
    QCOMPARE(name->textColor(), QColor(255, 255, 0));
    // The timer changes the colours by itself while the home page is shown.
    QVERIFY(QTest::qWaitFor([&] { return name->textColor() != QColor(255, 255, 0); }, 3000));

    shown.click(QStringLiteral("图形按钮2"));
    // The click has already stopped the timer, so this colour stays fixed while the wait below
    // runs the event loop.
    const QColor kept = name->textColor();
    QVERIFY(!shown.flicker()->isActive());
    QTest::qWait(250); // well over two periods: a running timer would have drawn new colours
    QCOMPARE(name->textColor(), kept);

    shown.click(QStringLiteral("图形按钮1"));
    QCOMPARE(shown.page(), 0);
    QVERIFY(shown.flicker()->isActive());
    QCOMPARE(shown.flicker()->interval(), 90);
    // One draw may happen to give the same colour again, so the wait allows many periods of 90 ms
    // instead of just one.
    QVERIFY(QTest::qWaitFor([&] { return name->textColor() != kept; }, 3000));
}

// Takes the button for writing through the three states its window can be in: hidden, visible and
// deleted.
void MainWindowTest::startWriting()
{
    Shown shown;
    // The widget has no parent, so the test has to delete it. The QPointer turns null by itself
    // when that happens.
    QPointer<QWidget> writing = new QWidget;
    writing->setWindowTitle(QStringLiteral("码字窗口"));
    shown.window->setWritingWindow(writing);

    // Hidden: it comes back, and nothing else changes in the main window.
    QVERIFY(!writing->isVisible());
    QTest::mouseClick(shown.child<PictureButton>(QStringLiteral("图形按钮6")), Qt::LeftButton);
    QVERIFY(writing->isVisible());
    QVERIFY(shown.window->isEnabled());
    QCOMPARE(shown.page(), 0);
    QVERIFY(shown.flicker()->isActive());

    // Already visible: still visible, same place, same state.
    const QRect place = writing->geometry();
    QTest::mouseClick(shown.child<PictureButton>(QStringLiteral("图形按钮6")), Qt::LeftButton);
    QVERIFY(writing->isVisible());
    QCOMPARE(writing->geometry(), place);
    QCOMPARE(writing->windowState(), Qt::WindowNoState);

    // Gone for good: the button has nothing to show and does no harm.
    delete writing.data();
    // The main window was given this widget and never told of its end, so it must notice the
    // deletion by itself. A plain pointer kept there would dangle at this click.
    QTest::mouseClick(shown.child<PictureButton>(QStringLiteral("图形按钮6")), Qt::LeftButton);
    QVERIFY(shown.window->isVisible());
}

// Follows the window state through the tray. The activations are direct calls to
// onTrayActivated(), so no real icon has to be clicked.
void MainWindowTest::trayCodes()
{
    Shown shown;
    MainWindow *w = shown.window;
    // Replaces the question whether a tray is available, so the outcome does not depend on the
    // desktop the test runs on.
    w->setTrayAvailability([] { return true; });
    // No icon exists until the window is first minimised with its button.
    QVERIFY(!w->trayIcon());

    shown.click(QStringLiteral("图形按钮8"));
    QVERIFY(w->isMinimized());
    QSystemTrayIcon *tray = w->trayIcon();
    QVERIFY(tray);
    QVERIFY(tray->isVisible());
    QVERIFY(tray->toolTip().isEmpty());
    // Compared as images, pixel for pixel, because QIcon and QPixmap offer no comparison of their
    // contents.
    QCOMPARE(tray->icon().pixmap(32, 32).toImage(), w->windowIcon().pixmap(32, 32).toImage());

    // The icon's trigger is code 1: minimised -> normal -> maximised -> normal.
    w->onTrayActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(w->windowState(), Qt::WindowNoState);
    w->onTrayActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(w->windowState(), Qt::WindowMaximized);
    w->onTrayActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(w->windowState(), Qt::WindowNoState);

    // Maximised, then minimised to the tray again: the same single icon, and code 1 restores.
    w->onTrayActivated(QSystemTrayIcon::Trigger);
    // The activation just above has maximised the window. After this minimising, code 1 must lead
    // to the normal state and not back to the maximised one.
    shown.click(QStringLiteral("图形按钮8"));
    QVERIFY(w->isMinimized());
    // Minimising a second time must reuse the icon. A second one would be found here as another
    // child of the window.
    QCOMPARE(w->findChildren<QSystemTrayIcon *>().size(), 1);
    QCOMPARE(w->trayIcon(), tray);
    w->onTrayActivated(QSystemTrayIcon::Trigger);
    QCOMPARE(w->windowState(), Qt::WindowNoState);
}

// The reasons travel as int and are cast back to ActivationReason in the test. Trigger is left out
// because it is the one that changes the window.
void MainWindowTest::trayOtherCodesChangeNothing_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("context menu") << int(QSystemTrayIcon::Context);
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick);
    QTest::newRow("middle click") << int(QSystemTrayIcon::MiddleClick);
    QTest::newRow("unknown") << int(QSystemTrayIcon::Unknown);
}

void MainWindowTest::trayOtherCodesChangeNothing()
{
    QFETCH(int, reason);
    Shown shown;
    MainWindow *w = shown.window;
    w->setTrayAvailability([] { return true; });
    // Code 1 is the only one these reasons must not map to; which other code each one gets is left
    // open.
    QVERIFY(MainWindow::trayOperationCode(QSystemTrayIcon::ActivationReason(reason)) != 1);
    // The normal state comes last on purpose for the lines after the loop, which start from it.
    for (const Qt::WindowStates state : {Qt::WindowStates(Qt::WindowMinimized), Qt::WindowStates(Qt::WindowMaximized),
                                         Qt::WindowStates(Qt::WindowNoState)}) {
        w->setWindowState(state);
        w->onTrayActivated(QSystemTrayIcon::ActivationReason(reason));
        QCOMPARE(w->windowState(), state);
    }
    // These codes skip the mapping from activation reasons. Code 1 would maximise a normal window,
    // so an unchanged state shows that 0 and 2 do nothing.
    w->handleTrayCode(0);
    w->handleTrayCode(2);
    QCOMPARE(w->windowState(), Qt::WindowNoState);
}

void MainWindowTest::minimiseWithoutNotificationArea()
{
    Shown shown;
    // With no tray on offer the same button must still minimise the window, but without making an
    // icon that nobody could click.
    shown.window->setTrayAvailability([] { return false; });
    shown.click(QStringLiteral("图形按钮8"));
    QVERIFY(shown.window->isMinimized()); // to the taskbar
    QVERIFY(!shown.window->trayIcon());
}

// Fixes the order of the six draws and the bounds passed for each, by recording every request and
// answering it from a list.
void MainWindowTest::flickerDrawOrderAndBounds()
{
    Shown shown;
    HomePage *home = shown.window->homePage();
    // Stopped before the draw is replaced: a tick of the timer would use up answers, and a seventh
    // request would run past the end of the list.
    shown.flicker()->stop();
    QList<QPair<int, int>> asked;
    int next = 0;
    // Six different values, each inside the range asked for at its place, so a swapped pair of
    // channels shows up in the colours below.
    const QList<int> values{1, 2, 103, 20, 30, 104};
    // The function refers to locals of this test. That holds because the timer is stopped and
    // flicker() is called once, by hand.
    home->setRandomDraw([&](int low, int high) {
        asked.append({low, high});
        return values.at(next++);
    });
    home->flicker();
    QCOMPARE(asked, (QList<QPair<int, int>>{{0, 255}, {0, 255}, {100, 255}, {15, 225}, {25, 215}, {100, 240}}));
    // R1, G1, B1 colour the product name; R2, G2, B2 the edition.
    QCOMPARE(shown.child<TransparentLabel>(QStringLiteral("透明标签5"))->textColor(), QColor(1, 2, 103));
    QCOMPARE(shown.child<TransparentLabel>(QStringLiteral("透明标签6"))->textColor(), QColor(20, 30, 104));
}

// Works with the built-in random draw, unlike the test above, and so checks the values that really
// come out of the ranges.
void MainWindowTest::flickerRangesOverManyDraws()
{
    Shown shown;
    shown.flicker()->stop();
    auto *name = shown.child<TransparentLabel>(QStringLiteral("透明标签5"));
    auto *edition = shown.child<TransparentLabel>(QStringLiteral("透明标签6"));
    // The lowest values start at the top of the scale and the highest at the bottom, so the first
    // draw already replaces them where it can.
    int low[6] = {255, 255, 255, 255, 255, 255};
    int high[6] = {0, 0, 0, 0, 0, 0};
    // With 256 equally likely values, one end value is missed by all 4000 draws with a chance of
    // (255/256)^4000, about 1.6 in ten million. Fewer rounds would make the test fail now and
    // then.
    for (int i = 0; i < 4000; ++i) {
        shown.window->homePage()->flicker();
        const QColor a = name->textColor();
        const QColor b = edition->textColor();
        // The same order as the draws: red, green and blue of the name, then of the edition.
        const int c[6] = {a.red(), a.green(), a.blue(), b.red(), b.green(), b.blue()};
        for (int k = 0; k < 6; ++k) {
            low[k] = std::min(low[k], c[k]);
            high[k] = std::max(high[k], c[k]);
        }
    }
    // Every bound is reached and never passed (4000 draws make a missed end value vanishingly rare).
    const int expectedLow[6] = {0, 0, 100, 15, 25, 100};
    const int expectedHigh[6] = {255, 255, 255, 225, 215, 240};
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(low[k], expectedLow[k]);
        QCOMPARE(high[k], expectedHigh[k]);
    }
}

// Covers both causes of the highlight, the pointer above the button and the mouse button held down
// on it.
void MainWindowTest::pictureButtonHighlight()
{
    Shown shown;
    auto *button = shown.child<PictureButton>(QStringLiteral("图形按钮2"));
    QVERIFY(!button->isHighlighted());
    QTest::mouseMove(button, QPoint(35, 35));
    // The pointer's arrival and departure reach the button through the event loop, so the state is
    // waited for and not read at once.
    QVERIFY(QTest::qWaitFor([&] { return button->isHighlighted(); }, 2000));
    // This point is clear of button 2, which covers 254 to 323 across and 16 to 85 down in its own
    // parent.
    QTest::mouseMove(shown.window, QPoint(10, 300));
    QVERIFY(QTest::qWaitFor([&] { return !button->isHighlighted(); }, 2000));
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(button->isHighlighted()); // held down
    // Press and release on the same button make a full click, so the chapter page, index 1, opens.
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(shown.page(), 1);
    // The pictures differ: the lettering turns red.
    QVERIFY(button->normalPicture().toImage() != button->highlightedPicture().toImage());
}

void MainWindowTest::dragByBackground()
{
    Shown shown;
    MainWindow *w = shown.window;
    const QPoint start = w->pos();
    QWidget *home = w->homePage();
    // Presses on the home page itself, not on one of its controls; the window has no frame to be
    // dragged by.
    QTest::mousePress(home, Qt::LeftButton, {}, QPoint(20, 200));
    QTest::mouseMove(home, QPoint(60, 230));
    QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(60, 230));
    // The window moves by the pointer's way: 60 - 20 = 40 across and 230 - 200 = 30 down. The
    // release names the same local point as the move and must add nothing.
    QCOMPARE(w->pos(), start + QPoint(40, 30));
    // Pressing a button does not drag.
    const QPoint after = w->pos();
    auto *button = shown.child<PictureButton>(QStringLiteral("图形按钮4"));
    // The same gesture on a button, 20 pixels each way, must leave the window where it is.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(button, QPoint(30, 30));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(w->pos(), after);
}

void MainWindowTest::closeTellsOwner()
{
    Shown shown;
    QPointer<QWidget> writing = new QWidget;
    shown.window->setWritingWindow(writing);
    // Set up before the click, because a spy records only the signals sent after its creation.
    QSignalSpy closing(shown.window.data(), &MainWindow::closing);
    shown.click(QStringLiteral("图形按钮9"));
    // Exactly one signal for one close; an owner that ends the run on it must not be told twice.
    QCOMPARE(closing.size(), 1);
    QVERIFY(!shown.window->isVisible());
    // Neither window is the main window's to free: their owner ends the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shown.window);
    // The call above carries out deletions put off with deleteLater(), so this pointer would be
    // null now if the main window had given the writing window up.
    QVERIFY(writing);
    delete writing.data();
}

// The engines are tied to the window being enabled, not to a page being shown: none while it is
// disabled, all of them afterwards.
void MainWindowTest::browsersPreparedWhenEnabledAgain()
{
    Shown shown;
    const QList<BrowserView *> browsers = shown.window->findChildren<BrowserView *>();
    QCOMPARE(browsers.size(), 3);
    // None exists while the author is kept in the writing window ...
    shown.window->setEnabled(false);
    // Runs the event loop for a moment, so preparation already queued would have its chance to
    // happen and be caught.
    QTest::qWait(50);
    for (const BrowserView *browser : browsers)
        QVERIFY2(!browser->hasEngine(), qPrintable(browser->objectName()));
    // ... all three once the main window takes input again, before any page is visited.
    shown.window->setEnabled(true);
    // Waits for the last of the three, with a long limit because starting a browser engine can be
    // slow.
    QVERIFY(QTest::qWaitFor([&] {
        return std::all_of(browsers.begin(), browsers.end(), [](const BrowserView *b) { return b->hasEngine(); });
    }, 20000));
    // Still the home page, so no navigation was needed to get the engines.
    QCOMPARE(shown.page(), 0);
}

// The word in "how" picks the branch in the test. "cover" and "beside" both show the writing
// window and differ only in its geometry.
void MainWindowTest::flickerPausesUnseen_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("pauses");
    QTest::newRow("minimised") << QStringLiteral("minimise") << true;
    QTest::newRow("hidden") << QStringLiteral("hide") << true;
    QTest::newRow("under the maximised writing window") << QStringLiteral("cover") << true;
    QTest::newRow("writing window beside it") << QStringLiteral("beside") << false;
}

void MainWindowTest::flickerPausesUnseen()
{
    QFETCH(QString, how);
    QFETCH(bool, pauses);
    Shown shown;
    // A draw that counts: the colours tell how many draws were made.
    int draws = 0;
    // Draw number n gives low + n % 16. All six ranges are wider than 16, so the values stay
    // inside them.
    shown.window->homePage()->setRandomDraw([&draws](int low, int) { return low + (draws++ % 16); });
    auto *name = shown.child<TransparentLabel>(QStringLiteral("透明标签5"));
    // Declared after the main window's holder and therefore destroyed before it, while the main
    // window still has it set as its writing window.
    QWidget writing;
    writing.setWindowTitle(QStringLiteral("码字窗口"));
    shown.window->setWritingWindow(&writing);
    // One tick makes six draws, so from here on at least one full tick has coloured both labels.
    QVERIFY(QTest::qWaitFor([&] { return draws >= 6; }, 3000));

    const auto unseen = [&] {
        if (how == u"minimise") {
            shown.window->showMinimized();
        } else if (how == u"hide") {
            shown.window->hide();
        } else {
            const QRect main = shown.window->frameGeometry();
            // "cover" reaches 20 pixels past the main window on every side. "beside" starts 10
            // pixels to the right of it and hides none of it.
            writing.setGeometry(how == u"cover" ? main.adjusted(-20, -20, 20, 20)
                                                : QRect(main.right() + 10, main.top(), 100, 100));
            writing.show();
        }
    };
    unseen();
    QTest::qWait(20); // the window's new state is looked at once its events are through
    QCOMPARE(shown.flicker()->isActive(), !pauses);
    // Read after the pause has set in, so the count and the colour must both stand still during
    // the wait.
    const int drawsBefore = draws;
    const QColor colourBefore = name->textColor();
    QTest::qWait(250); // well over two periods
    // The writing window beside it hides nothing, so the draws go on and there is no return to
    // check.
    if (!pauses) {
        QVERIFY(draws > drawsBefore);
        return;
    }
    QCOMPARE(draws, drawsBefore);
    QCOMPARE(name->textColor(), colourBefore);

    // Seen again: the flicker goes on with the next draws of the same sequence.
    if (how == u"cover")
        writing.hide();
    else
        shown.window->showNormal();
    QVERIFY(QTest::qWaitFor([&] { return shown.flicker()->isActive(); }, 2000));
    QCOMPARE(shown.flicker()->interval(), 90);
    QVERIFY(QTest::qWaitFor([&] { return draws >= drawsBefore + 6; }, 3000));
    // The wait ends soon after the first tick and the next is 90 ms away, so exactly six draws
    // have been added. More would mean that ticks missed in the pause were made up.
    QCOMPARE(draws, drawsBefore + 6);
    const int k = drawsBefore; // the first tick after the pause takes the next draws of the sequence
    // The name takes the first three of the six draws. With k = 18 that is red 18 % 16 = 2, green
    // 3 and blue 100 + 20 % 16 = 104.
    QCOMPARE(name->textColor(), QColor(k % 16, (k + 1) % 16, 100 + (k + 2) % 16));
}

void MainWindowTest::texturedBackgroundTilesLikeTheBrush()
{
    // The window's background is copied from a block of tiles; it must look exactly as the palette's
    // texture brush tiles it from the top left corner, also where blocks meet and under a transparent
    // child that repaints alone.
    QWidget window;
    applyGoldenTexture(&window);
    auto *label = new TransparentLabel(QString(), &window);
    label->setGeometry(386, 141, 424, 96);
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Builds the expected picture anew at each call from the window's present size, so it also
    // serves after the resize.
    const auto brushTiled = [&] {
        QImage expected(window.size(), QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.fillRect(expected.rect(), window.palette().brush(QPalette::Window));
        return expected;
    };
    // What the screen holds, not a fresh rendering: a label's repaint reaches it alone.
    const auto shown = [&] {
        // Both pictures are brought to the same format, so the comparison is about colours and not
        // about how pixels are stored.
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(shown(), brushTiled());
    // Setting a text and clearing it makes the label repaint its own area. It ends up empty, so
    // the bare tiles must show through again.
    label->setText(QStringLiteral("特别纪念版"));
    label->setText(QString());
    QCoreApplication::processEvents();
    QCOMPARE(shown(), brushTiled());
    // Growing uncovers a strip 200 pixels wide on the right and 100 high at the bottom, which must
    // continue the tiling without a seam.
    window.resize(1300, 900);
    QCoreApplication::processEvents();
    QCOMPARE(shown(), brushTiled());
}

void MainWindowTest::labelShrinksToLargestFittingSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    QTest::newRow("fits as it is") << QStringLiteral("Aurvane") << 20 << 400;
    QTest::newRow("a little too wide") << QStringLiteral("Aurvane资源载入中……") << 20 << 195;
    QTest::newRow("far too wide") << QStringLiteral("特别纪念版特别纪念版特别纪念版") << 72 << 160;
    // Fifteen wide characters cannot fit into 10 pixels at size 6 either, so this row ends at the
    // lower limit with the text still too wide.
    QTest::newRow("never below 6") << QStringLiteral("特别纪念版特别纪念版特别纪念版") << 20 << 10;
    QTest::newRow("latin and wide") << QStringLiteral("Inkwold：Aurvane特别纪念版！") << 30 << 211;
}

// The size is the largest one, counting down from the given size, at which the text fits.
void MainWindowTest::labelShrinksToLargestFittingSize()
{
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(int, width);
    installFontFallbacks();
    TransparentLabel label(text);
    QFont font(QStringLiteral("华文宋体"));
    // Set in pixels because pixelSize(), compared at the end, gives -1 for a font whose size was
    // set in points.
    font.setPixelSize(pixelSize);
    label.setFont(font);
    label.resize(width, 40);
    label.shrinkFontToFit();

    int expected = pixelSize;
    // Tries every size in turn as a plain reference for shrinkFontToFit(). The step lowers the
    // number and the font together, so both agree at each measurement. At 6 the loop ends without
    // measuring: from 20 with nothing fitting, 7 is the last size tried and 6 the result.
    for (QFont f = font; expected > 6; f.setPixelSize(--expected)) {
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            break;
    }
    QCOMPARE(label.font().pixelSize(), expected);
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
