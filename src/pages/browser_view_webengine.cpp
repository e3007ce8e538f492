#include "pages/browser_view.h"

#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace aurvane {

void BrowserView::createEngine()
{
    if (m_engine)
        return;
    // Sites are asked for their Chinese pages, in the language of the program.
    static const bool languageSet = [] {
        QWebEngineProfile::defaultProfile()->setHttpAcceptLanguage(QStringLiteral("zh-CN,zh"));
        return true;
    }();
    Q_UNUSED(languageSet);
    auto *view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("网页"));
    view->setGeometry(rect());
    view->show();
    m_engine = view;
    navigate(false);
}

void BrowserView::navigate(bool)
{
    if (auto *view = static_cast<QWebEngineView *>(m_engine))
        view->setUrl(QUrl::fromUserInput(m_address));
}

} // namespace aurvane
