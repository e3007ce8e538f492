#include "pages/browser_view.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace aurvane {

namespace {

// Without an embedded browser the area names the address and offers the default browser.
class AddressPanel : public QWidget
{
public:
    explicit AddressPanel(QWidget *parent)
        : QWidget(parent)
        , m_label(new QLabel(this))
        , m_open(new QPushButton(QStringLiteral("在默认浏览器中打开"), this))
    {
        setAutoFillBackground(true);
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *layout = new QVBoxLayout(this);
        layout->addStretch();
        layout->addWidget(new QLabel(QStringLiteral("此版本未内置浏览器，网页将在默认浏览器中打开："), this));
        layout->addWidget(m_label);
        layout->addWidget(m_open, 0, Qt::AlignLeft);
        layout->addStretch();
        connect(m_open, &QPushButton::clicked, this, [this] { openInBrowser(); });
    }

    void setAddress(const QString &address)
    {
        m_address = address;
        m_label->setText(address);
    }

    void openInBrowser() const { QDesktopServices::openUrl(QUrl::fromUserInput(m_address)); }

private:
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
    if (byUser)
        panel->openInBrowser();
}

} // namespace aurvane
