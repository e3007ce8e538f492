#include "pages/browser_view.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace aurvane {

namespace {

// Without an embedded browser the area names the address and offers the default browser; the
// program's own pages (compiled in, "qrc:") are shown right here, which a default browser could not.
class AddressPanel : public QWidget
{
public:
    explicit AddressPanel(QWidget *parent)
        : QWidget(parent)
        , m_pages(new QStackedLayout(this))
        , m_bundled(new QTextBrowser(this))
        , m_label(new QLabel)
        , m_open(new QPushButton(QStringLiteral("在默认浏览器中打开")))
    {
        setAutoFillBackground(true);
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *outside = new QWidget;
        auto *layout = new QVBoxLayout(outside);
        layout->addStretch();
        layout->addWidget(new QLabel(QStringLiteral("此版本未内置浏览器，网页将在默认浏览器中打开：")));
        layout->addWidget(m_label);
        layout->addWidget(m_open, 0, Qt::AlignLeft);
        layout->addStretch();
        m_pages->addWidget(outside);
        m_pages->addWidget(m_bundled);
        connect(m_open, &QPushButton::clicked, this, [this] { openInBrowser(); });
    }

    void setAddress(const QString &address)
    {
        m_address = address;
        m_label->setText(address);
        if (isBundled()) {
            m_bundled->setSource(QUrl(address));
            m_pages->setCurrentWidget(m_bundled);
        } else {
            m_pages->setCurrentIndex(0);
        }
    }

    bool isBundled() const { return QUrl(m_address).scheme() == u"qrc"; }
    void openInBrowser() const { QDesktopServices::openUrl(QUrl::fromUserInput(m_address)); }

private:
    QStackedLayout *m_pages;
    QTextBrowser *m_bundled;
    QLabel *m_label;
    QPushButton *m_open;
    QString m_address;
};

} // namespace

void BrowserView::createEngine()
{
    if (m_engine)
        return;
    auto *panel = new AddressPanel(this);
    panel->setObjectName(QStringLiteral("网页"));
    panel->setGeometry(rect());
    panel->show();
    m_engine = panel;
    navigate(false);
}

void BrowserView::navigate(bool byUser)
{
    auto *panel = static_cast<AddressPanel *>(m_engine);
    if (!panel)
        return;
    panel->setAddress(m_address);
    // Stored start addresses are only shown; an address the author asked for opens at once.
    if (byUser && !panel->isBundled())
        panel->openInBrowser();
}

} // namespace aurvane
