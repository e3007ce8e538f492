// The browser engine, built as a module of its own: the program loads it when the first web page is
// needed, so that an author who only writes never pays for the engine (and the OpenGL stack it
// brings) in start-up time or memory.
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *aurvaneCreateWebView(QWidget *parent)
{
    // Sites are asked for their Chinese pages, in the language of the program.
    static const bool languageSet = [] {
        QWebEngineProfile::defaultProfile()->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
        return true;
    }();
    Q_UNUSED(languageSet);
    auto *view = new QWebEngineView(parent);
    view->setObjectName(QStringLiteral("网页"));
    return view;
}

extern "C" Q_DECL_EXPORT void aurvaneOpenAddress(QWidget *view, const QString &address)
{
    static_cast<QWebEngineView *>(view)->setUrl(QUrl::fromUserInput(address));
}
