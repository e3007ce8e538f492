#include "pages/browser_view.h"

#include <QUrl>
#include <QWebEngineView>

namespace aurvane {

void BrowserView::createEngine()
{
    if (m_engine)
        return;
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
