/*
 * Builds a fixed-layout page whose text box feeds a browser view below it. Each button carries a
 * plain function that turns the box's text into an address, and a click hands the result to the
 * browser. Enter in the box skips those functions and passes the text on as it stands. The event
 * filter also keeps the hint in step with the focus.
 */
#include "pages/research_page.h"

#include "pages/browser_view.h"
#include "pages/web_addresses.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace aurvane {

ResearchPage::ResearchPage(QWidget *parent)
    : QWidget(parent)
    , m_box(new QLineEdit(placeholderText(), this))
    , m_browser(new BrowserView(addresses::researchStartPage(), this))
{
    m_box->setObjectName(QStringLiteral("编辑框2"));
    m_box->setGeometry(19, 12, 312, 31);
    // Routes the box's focus and key events through eventFilter(); without it neither the hint nor
    // Enter would work.
    m_box->installEventFilter(this);

    m_browser->setObjectName(QStringLiteral("超文本浏览框1"));
    m_browser->setGeometry(19, 54, 872, 408);

    // The lambdas here capture nothing, which is what lets them convert to the plain function
    // pointer addButton() takes.
    addButton(u"打开网址", QStringLiteral("打开网址"), {344, 9, 88, 32}, [](const QString &typed) { return typed; });
    addButton(u"百度搜索", QStringLiteral("百度搜索"), {442, 9, 75, 32}, addresses::baiduSearch);
    addButton(u"谷歌搜索", QStringLiteral("谷歌搜索"), {528, 9, 82, 32}, addresses::googleSearch);
    addButton(u"百度百科", QStringLiteral("百度百科搜索"), {623, 8, 82, 32}, addresses::baiduBaikeSearch);
    addButton(u"素材", QStringLiteral("作家素材网"), {716, 8, 82, 32},
              [](const QString &) { return addresses::writersMaterialSite(); });
    addButton(u"封面", QStringLiteral("墨星封面网"), {808, 8, 78, 32},
              [](const QString &) { return addresses::coverDesignSite(); });
}

QString ResearchPage::placeholderText()
{
    return QStringLiteral("输入网址或者指定关键词");
}

void ResearchPage::addButton(const char16_t *name, const QString &caption, const QRect &bounds,
                             QString (*address)(const QString &typed))
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromUtf16(name));
    button->setGeometry(bounds);
    // `address` is captured by value because the parameter is gone by the time of a click; the box
    // is read at the click, not now.
    connect(button, &QPushButton::clicked, this, [this, address] { m_browser->setAddress(address(m_box->text())); });
}

bool ResearchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // The hint lives in the text itself: it goes when the box is entered ...
            if (m_box->text() == placeholderText())
                m_box->clear();
            break;
        case QEvent::FocusOut:
            // ... and comes back when the box is left empty.
            if (m_box->text().isEmpty())
                m_box->setText(placeholderText());
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_browser->setAddress(m_box->text());
            break;
        }
        default:
            break;
        }
    }
    // Handled events are passed on too, so the box still does its own focus and key work.
    return QWidget::eventFilter(watched, event);
}

} // namespace aurvane
