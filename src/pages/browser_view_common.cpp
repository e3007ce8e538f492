#include "pages/browser_view.h"

namespace aurvane {

BrowserView::BrowserView(const QString &startAddress, QWidget *parent)
    : QWidget(parent)
    , m_address(startAddress)
{
}

BrowserView::~BrowserView() = default;

void BrowserView::setAddress(const QString &address)
{
    m_address = address;
    navigate(true);
}

bool BrowserView::hasEngine() const
{
    return m_engine != nullptr;
}

void BrowserView::showEvent(QShowEvent *event)
{
    // A page shown before the main window prepared its browsers gets one now.
    createEngine();
    QWidget::showEvent(event);
}

void BrowserView::resizeEvent(QResizeEvent *event)
{
    if (m_engine)
        m_engine->setGeometry(rect());
    QWidget::resizeEvent(event);
}

} // namespace aurvane
