// The web research page and the browsers' stored addresses, read back from the real browser views.
#include "pages/browser_view.h"
#include "pages/web_addresses.h"
#include "pages/web_hosts.h"
#include "platform/gui/font_fallback.h"
#include "main_window_host.h"
#include "shell/main_window.h"
#include "widgets/bundled_assets.h"
#include "widgets/picture_button.h"
#include "widgets/transparent_label.h"
#include "typing.h"

#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#ifdef AURVANE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#else
#include <QTextBrowser>
#endif

using namespace aurvane;

namespace {

// Stands in for the system's default browser.
class DefaultBrowser : public QObject
{
    Q_OBJECT
public:
    // Arrival order is kept and the list outlives a single test, so a test that checks it has to
    // clear it first.
    QList<QUrl> opened;
public Q_SLOTS:
    // Found by its name as a string when the URL handler is set, so it has to stay an invokable
    // slot called "open" that takes one QUrl; a rename compiles but breaks the redirection.
    void open(const QUrl &url) { opened.append(url); }
};

// The real main window on the research page.
struct Research : test::MainWindowHost {
    // The base class is constructed before these initialisers run, so `window` can already be
    // searched here. A renamed control gives a null pointer, which the tests dereference without
    // asking.
    QLineEdit *box = window->findChild<QLineEdit *>(QStringLiteral("编辑框2"));
    BrowserView *browser = window->findChild<BrowserView *>(QStringLiteral("超文本浏览框1"));

    // The argument is the object name of the picture button that leads to the research page, the
    // same one the "research start" row clicks.
    Research()
        : MainWindowHost(QStringLiteral("图形按钮4"))
    {
    }

    // Null when no button has that object name; the name is not the caption, for example 百度百科 is
    // captioned 百度百科搜索.
    QPushButton *button(const QString &name) const { return window->findChild<QPushButton *>(name); }
    // Clicks into the box, removes what it holds and types the text as key presses.
    void type(const QString &text) const
    {
        // The click gives the box the focus, which already removes the exact hint; select-all and
        // Delete take out whatever else is there. With an empty `text` the box ends up empty and
        // still focused, a state that leaving it turns back into the hint.
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        test::typeText(box, text);
    }
    // The address the real browser was asked to open.
    static QUrl requested(const BrowserView *view)
    {
#ifdef AURVANE_WEBENGINE
        // The engine is looked up on each call; a view without one yields an empty QUrl, which
        // fails the comparison in the test instead of crashing.
        const auto *engine = view->findChild<QWebEngineView *>();
        return engine ? engine->url() : QUrl();
#else
        return QUrl::fromUserInput(view->address());
#endif
    }
    // The text of the page the view shows, once it shows the page titled `title` (at most 20 s);
    // empty when that page did not come (an error page, say).
    static QString shownText(const BrowserView *view, const QString &title)
    {
#ifdef AURVANE_WEBENGINE
        auto *engine = view->findChild<QWebEngineView *>();
        if (!engine)
            return {};
        // The title comes with the head, the text with the body: ask until the text is there. The
        // answers come through a callback that may outlive the wait; it owns what it writes.
        auto text = std::make_shared<QString>();
        // qWaitFor keeps processing events between polls, and that is what lets the page load and
        // the callback arrive. `title` can be captured by reference because the predicate ends
        // with the wait; `text` is captured by value because the callback may not.
        const bool shown = QTest::qWaitFor(
            [engine, &title, text] {
                // The title is checked before any text is requested, so the text of a page shown
                // earlier is not taken for the expected one.
                if (engine->title() != title)
                    return false;
                // The answer normally arrives after this poll has returned, so a later poll sees
                // it. An empty answer, from a body not there yet, just leads to another request.
                engine->page()->toPlainText([text](const QString &plain) { *text = plain; });
                return !text->isEmpty();
            },
            20000);
        return shown ? *text : QString();
#else
        // No waiting in this build: the document must already carry the title at the time of the
        // call.
        const auto *page = view->findChild<QTextBrowser *>();
        return page && page->documentTitle() == title ? page->toPlainText() : QString();
#endif
    }
};

// A page compiled into the program, as text.
QString bundledPage(const QString &name)
{
    // bundledPagesMatchTheProgram reads the start page before it builds a window, so the resources
    // are registered here and not left to the window.
    registerBundledAssets();
    QFile file(QStringLiteral(":/pages/") + name);
    // A page that cannot be opened comes back as an empty string, so it shows up as a failed
    // contains() check in the caller.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Every test function, and every data row, builds its own Research, so box text, focus and
// addresses do not carry over. The one thing shared between tests is the recorder for outside
// browser calls.
class ResearchPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void controls();
    void storedAddressesOpenOnTheirOwn();
    // QTest pairs a test with its rows through the "_data" suffix, so both names have to change
    // together.
    void bundledPagesLoadOffline_data();
    void bundledPagesLoadOffline();
    void bundledPagesMatchTheProgram();
    void buttons_data();
    void buttons();
    void keywordWithSpaceAndAmpersand();
    void emptyKeyword();
    void placeholderComesAndGoes();
    void placeholderIsSearchedAfterLeavingEmpty();
    void enterEqualsOpenAddress();
    void forumLinkOpensFeedbackPage();

private:
    DefaultBrowser m_defaultBrowser; // no test opens a real browser
};

void ResearchPageTest::initTestCase()
{
    installFontFallbacks();
    // Just these two schemes are redirected to the recorder; a URL with another scheme passed to
    // QDesktopServices would still go to the platform.
    for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::setUrlHandler(scheme, &m_defaultBrowser, "open");
}

// Runs after the last test while m_defaultBrowser still exists, so QDesktopServices is not left
// with a handler pointing at a destroyed object.
void ResearchPageTest::cleanupTestCase()
{
    for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::unsetUrlHandler(scheme);
}

void ResearchPageTest::controls()
{
    Research r;
    QCOMPARE(r.box->geometry(), QRect(19, 12, 312, 31));
    QCOMPARE(r.browser->geometry(), QRect(19, 54, 872, 408));
    // Each entry holds object name, caption and geometry, the last relative to the button's
    // parent. The buttons form one row without overlap: 打开网址 starts at 344 and is 88 wide, so it
    // ends before 百度搜索 at 442.
    const QList<std::tuple<const char16_t *, const char16_t *, QRect>> buttons{
        {u"打开网址", u"打开网址", {344, 9, 88, 32}},  {u"百度搜索", u"百度搜索", {442, 9, 75, 32}},
        {u"谷歌搜索", u"谷歌搜索", {528, 9, 82, 32}},  {u"百度百科", u"百度百科搜索", {623, 8, 82, 32}},
        {u"素材", u"作家素材网", {716, 8, 82, 32}}, {u"封面", u"墨星封面网", {808, 8, 78, 32}},
    };
    for (const auto &[name, caption, bounds] : buttons) {
        QPushButton *b = r.button(QString::fromUtf16(name));
        // Stops the test with the name of the button before the pointer is used below.
        QVERIFY2(b, qPrintable(QString::fromUtf16(name)));
        QCOMPARE(b->text(), QString::fromUtf16(caption));
        QCOMPARE(b->geometry(), bounds);
    }
    // Nothing has entered the box yet, so this is the hint as the page first shows it.
    QCOMPARE(r.box->text(), QStringLiteral("输入网址或者指定关键词"));
}

void ResearchPageTest::storedAddressesOpenOnTheirOwn()
{
    Research r;
    // Called directly so that all three browsers get their addresses without their pages being
    // opened one by one.
    r.window->prepareBrowsers();
    // Every address the program opens by itself is one of its own pages or a real public site.
    const QList<QPair<const char16_t *, QString>> stored{
        {u"超文本浏览框1", QStringLiteral("qrc:/pages/research_start.html")},
        {u"超文本浏览框2", QStringLiteral("https://y.qq.com/")},
        {u"超文本浏览框3", QStringLiteral("qrc:/pages/software_update.html")},
    };
    for (const auto &[name, address] : stored) {
        auto *view = r.window->findChild<BrowserView *>(QString::fromUtf16(name));
        // Checked first, because requested() reads its URL from the engine in the WebEngine build.
        QVERIFY(view->hasEngine());
        QCOMPARE(view->address(), address);
        // The stored addresses carry their scheme, so a plain QUrl is enough here; the typed ones
        // in buttons() need fromUserInput.
        QCOMPARE(Research::requested(view), QUrl(address));
    }
}

void ResearchPageTest::bundledPagesLoadOffline_data()
{
    // `page` is the picture button to click, `view` the browser expected to become visible,
    // `title` the document title to wait for and `mentions` the phrases its text must contain.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("research start") << QStringLiteral("图形按钮4") << QStringLiteral("超文本浏览框1") << QStringLiteral("查资料")
                                    << QStringList{u"打开网址"_qs, u"百度百科搜索"_qs, u"作家素材网"_qs, u"墨星封面网"_qs, u"Tab"_qs};
    QTest::newRow("software update") << QStringLiteral("图形按钮5") << QStringLiteral("超文本浏览框3") << QStringLiteral("软件更新")
                                     << QStringList{u"当前版本"_qs, u"发布日期"_qs, u"本版的改动"_qs, u"小说数据/data.edb"_qs};
}

void ResearchPageTest::bundledPagesLoadOffline()
{
    QFETCH(QString, page);
    QFETCH(QString, view);
    QFETCH(QString, title);
    QFETCH(QStringList, mentions);
    Research r;
    r.clickPictureButton(page);
    // The update browser sits on the inner tab with index 3, and isVisible() below holds only
    // while that tab is the current one.
    if (view == u"超文本浏览框3")
        r.window->findChild<QTabWidget *>(QStringLiteral("高级选择夹1"))->setCurrentIndex(3);
    auto *browser = r.window->findChild<BrowserView *>(view);
    QVERIFY(browser->isVisible());
    const QString text = Research::shownText(browser, title);
    // An empty text means the titled page did not come; reporting the title here says more than
    // the first phrase not found.
    QVERIFY2(!text.isEmpty(), qPrintable(title));
    for (const QString &mention : std::as_const(mentions))
        QVERIFY2(text.contains(mention), qPrintable(mention));
}

void ResearchPageTest::bundledPagesMatchTheProgram()
{
    // The start page names the sites its two buttons open.
    const QString start = bundledPage(QStringLiteral("research_start.html"));
    QVERIFY(start.contains(hosts::writersMaterial));
    QVERIFY(start.contains(hosts::coverDesign));
    // The update page gives the version of the banner line.
    Research r;
    const auto *banner = r.window->findChild<TransparentLabel *>(QStringLiteral("透明标签1"));
    // Takes what follows the last full-width colon, so a line ending in "：1.2" gives "1.2".
    // Without such a colon section() returns the whole line.
    const QString version = banner->text().section(u'：', -1);
    // With an empty version the next check would look for "版 " alone and prove nothing about the
    // number.
    QVERIFY(!version.isEmpty());
    QVERIFY2(bundledPage(QStringLiteral("software_update.html")).contains(u"版 " + version), qPrintable(version));
}

void ResearchPageTest::buttons_data()
{
    // `address` is the exact string the view must store, with the keyword put in unescaped; `host`
    // is what the URL made from it must resolve to.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("open address") << QStringLiteral("打开网址") << QStringLiteral("www.qidian.example/book")
                                  << QStringLiteral("www.qidian.example/book") << QStringLiteral("www.qidian.example");
    QTest::newRow("open with scheme") << QStringLiteral("打开网址") << QStringLiteral("https://a.example/x")
                                      << QStringLiteral("https://a.example/x") << QStringLiteral("a.example");
    QTest::newRow("baidu") << QStringLiteral("百度搜索") << QStringLiteral("长城")
                           << QStringLiteral("http://www.baidu.com/baidu?word=长城") << QStringLiteral("www.baidu.com");
    QTest::newRow("google") << QStringLiteral("谷歌搜索") << QStringLiteral("wuxia novel")
                            << QStringLiteral("http://www.google.com/search?q=wuxia novel") << QStringLiteral("www.google.com");
    QTest::newRow("baike") << QStringLiteral("百度百科") << QStringLiteral("唐朝")
                           << QStringLiteral("http://baike.baidu.com/search/word?word=唐朝&pic=1&sug=1&enc=GBK")
                           << QStringLiteral("baike.baidu.com");
    // The two sites ignore the box entirely.
    QTest::newRow("material") << QStringLiteral("素材") << QStringLiteral("不用这个")
                              << QStringLiteral("www.zdic.net") << QStringLiteral("www.zdic.net");
    QTest::newRow("covers") << QStringLiteral("封面") << QStringLiteral("http://x.example")
                            << QStringLiteral("www.chuangkit.com") << QStringLiteral("www.chuangkit.com");
}

void ResearchPageTest::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, host);
    Research r;
    r.type(typed);
    QTest::mouseClick(r.button(button), Qt::LeftButton);
    QCOMPARE(r.box->text(), typed);
    QCOMPARE(r.browser->address(), address);
    const QUrl url = Research::requested(r.browser);
    QCOMPARE(url, QUrl::fromUserInput(address));
    // The URL above is compared with one built from the same address, so the host is also checked
    // against a value written out in the row.
    QCOMPARE(url.host(), host);
}

void ResearchPageTest::keywordWithSpaceAndAmpersand()
{
    Research r;
    r.type(QStringLiteral("a b&c=d"));
    QTest::mouseClick(r.button(QStringLiteral("百度搜索")), Qt::LeftButton);
    // Put in raw, right after "/baidu?word=": the ampersand starts a new query key.
    QCOMPARE(r.browser->address(), QStringLiteral("http://www.baidu.com/baidu?word=a b&c=d"));
    const QUrlQuery query(Research::requested(r.browser));
    // queryItemValue gives a space back decoded, so this holds whether or not the URL carries it
    // as %20.
    QCOMPARE(query.queryItemValue(QStringLiteral("word")), QStringLiteral("a b"));
    QCOMPARE(query.queryItemValue(QStringLiteral("c")), QStringLiteral("d"));
}

void ResearchPageTest::emptyKeyword()
{
    Research r;
    r.box->setText(QString()); // emptied without the box having had the focus
    // click() does not move the focus as a mouse click would, so the hint does not return and the
    // keyword really is empty.
    r.button(QStringLiteral("百度百科"))->click();
    QCOMPARE(r.browser->address(), QStringLiteral("http://baike.baidu.com/search/word?word=&pic=1&sug=1&enc=GBK"));
    QCOMPARE(QUrlQuery(Research::requested(r.browser)).queryItemValue(QStringLiteral("enc")), QStringLiteral("GBK"));
    r.button(QStringLiteral("打开网址"))->click();
    // An empty box is passed on as an empty address; neither the hint nor the previous address
    // stays.
    QCOMPARE(r.browser->address(), QString());
}

void ResearchPageTest::placeholderComesAndGoes()
{
    Research r;
    const QString hint = QStringLiteral("输入网址或者指定关键词");
    // Takes the focus through setFocus only, so the button's own action does not run.
    QWidget *elsewhere = r.button(QStringLiteral("打开网址"));

    QTest::mouseClick(r.box, Qt::LeftButton);
    QVERIFY(r.box->text().isEmpty());
    elsewhere->setFocus(Qt::MouseFocusReason);
    QCOMPARE(r.box->text(), hint);

    r.type(QStringLiteral("  "));
    elsewhere->setFocus(Qt::MouseFocusReason);
    QCOMPARE(r.box->text(), QStringLiteral("  ")); // spaces are not empty

    r.type(QStringLiteral("x"));
    elsewhere->setFocus(Qt::MouseFocusReason);
    // Entering the box again must leave the author's own text alone.
    QTest::mouseClick(r.box, Qt::LeftButton);
    QCOMPARE(r.box->text(), QStringLiteral("x"));

    // Only the exact hint is removed on entering.
    r.type(hint + u'!');
    elsewhere->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(r.box, Qt::LeftButton);
    QCOMPARE(r.box->text(), hint + u'!');
}

void ResearchPageTest::placeholderIsSearchedAfterLeavingEmpty()
{
    Research r;
    // Leaves the box empty with the focus still in it.
    r.type(QString());
    QVERIFY(r.box->text().isEmpty());
    // Clicking the button takes the focus from the empty box, which shows the hint again first.
    QTest::mouseClick(r.button(QStringLiteral("谷歌搜索")), Qt::LeftButton);
    QCOMPARE(r.browser->address(), QStringLiteral("http://www.google.com/search?q=输入网址或者指定关键词"));
    QCOMPARE(QUrlQuery(Research::requested(r.browser)).queryItemValue(QStringLiteral("q")),
             QStringLiteral("输入网址或者指定关键词"));
}

void ResearchPageTest::enterEqualsOpenAddress()
{
    Research r;
    // A non-ASCII letter, a space and a fragment together show that Enter passes the text on
    // unchanged.
    r.type(QStringLiteral("novel.example/书 库#3"));
    QTest::keyClick(r.box, Qt::Key_Return);
    const QString byEnter = r.browser->address();
    const QUrl urlByEnter = Research::requested(r.browser);
    QCOMPARE(byEnter, QStringLiteral("novel.example/书 库#3"));

    // A different address in between makes sure the match below comes from the button and is not
    // left over from Enter.
    r.browser->setAddress(QStringLiteral("blank.example"));
    QTest::mouseClick(r.button(QStringLiteral("打开网址")), Qt::LeftButton);
    QCOMPARE(r.browser->address(), byEnter);
    QCOMPARE(Research::requested(r.browser), urlByEnter);

    // The keypad's Enter does the same; other keys leave the browser alone.
    r.browser->setAddress(QStringLiteral("blank.example"));
    r.type(QStringLiteral("k.example"));
    // Keys are sent to the box itself, whichever widget has the focus after Tab.
    QTest::keyClick(r.box, Qt::Key_Tab);
    QTest::keyClick(r.box, Qt::Key_A);
    QCOMPARE(r.browser->address(), QStringLiteral("blank.example"));
    QTest::keyClick(r.box, Qt::Key_Enter, Qt::KeypadModifier);
    // Compared with the box and not with "k.example", because the A key pressed above may have
    // added to the text.
    QCOMPARE(r.browser->address(), r.box->text());
}

void ResearchPageTest::forumLinkOpensFeedbackPage()
{
    Research r;
    r.clickPictureButton(QStringLiteral("图形按钮5"));
    auto *inner = r.window->findChild<QTabWidget *>(QStringLiteral("高级选择夹1"));
    inner->setCurrentIndex(4);
    auto *link = r.window->findChild<TransparentLabel *>(QStringLiteral("透明标签7"));
    QVERIFY(link->isVisible());
    QCOMPARE(link->text(), QStringLiteral("交流与反馈 小说论坛、创造小说新天地！"));
    QCOMPARE(link->textColor(), QColor(255, 0, 0));
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    const QString before = r.browser->address();

    // The recorder is shared by all tests, so earlier entries would spoil the isEmpty() check
    // below.
    m_defaultBrowser.opened.clear();
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 8));
    // The bundled page's feedback part, on the "软件更新" tab: offline, no outside browser.
    QCOMPARE(inner->currentIndex(), 3);
    auto *update = r.window->findChild<BrowserView *>(QStringLiteral("超文本浏览框3"));
    QVERIFY(update->isVisible());
    QCOMPARE(update->address(), addresses::feedbackSection());
    QCOMPARE(Research::requested(update).fragment(), QStringLiteral("feedback"));
    // The text is that of the whole page, whatever the fragment, so this shows that the page
    // loaded and holds the section; the fragment itself is checked above.
    QVERIFY(Research::shownText(update, QStringLiteral("软件更新")).contains(u"交流与反馈"));
    QVERIFY(m_defaultBrowser.opened.isEmpty());
    QCOMPARE(r.browser->address(), before); // the research browser is left alone
}

QTEST_MAIN(ResearchPageTest)
#include "test_research_page.moc"
