#include "pages/information_page.h"

#include "pages/browser_view.h"
#include "pages/web_addresses.h"
#include "widgets/bundled_assets.h"
#include "widgets/pixel_font.h"
#include "widgets/transparent_label.h"

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace aurvane {

namespace {

QString bundledText(const QString &name)
{
    registerBundledAssets();
    QFile file(QStringLiteral(":/texts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Read-only, borderless, black on white: the common look of the five text boxes.
QPlainTextEdit *textBox(const QString &name, const QString &textFile, const QFont &font, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFrameShape(QFrame::NoFrame);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFont(font);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
    box->setPlainText(bundledText(textFile));
    return box;
}

} // namespace

InformationPage::InformationPage(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("高级选择夹1"));
    m_tabs->setGeometry(23, 14, 504, 441);
    m_tabs->tabBar()->setFont(pixelFont(12, QFont::Normal, QStringLiteral("SimSun")));
    for (const QString &caption : {QStringLiteral("更新说明"), QStringLiteral("使用帮助"), QStringLiteral("历史版本"),
                                   QStringLiteral("软件更新"), QStringLiteral("关于作者")}) {
        auto *page = new QWidget;
        page->installEventFilter(this);
        m_tabs->addTab(page, caption);
    }

    const QFont body = pixelFont(14);
    placeOnTab(0, textBox(QStringLiteral("编辑框5"), QStringLiteral("update_notes.txt"), body, nullptr), {7, 37, 481, 396});
    placeOnTab(1, textBox(QStringLiteral("编辑框4"), QStringLiteral("usage_help.txt"), body, nullptr), {8, 38, 488, 387});
    placeOnTab(2, textBox(QStringLiteral("编辑框6"), QStringLiteral("release_history.txt"), body, nullptr), {8, 41, 488, 384});

    auto *update = new BrowserView(addresses::softwareUpdatePage());
    update->setObjectName(QStringLiteral("超文本浏览框3"));
    placeOnTab(3, update, {8, 41, 488, 392});

    placeOnTab(4, textBox(QStringLiteral("编辑框8"), QStringLiteral("about.txt"), QFont(), nullptr), {13, 42, 480, 375});
    // The program has no forum of its own: the link leads to the feedback part of the bundled update
    // page, which opens offline, on this page's own "软件更新" tab.
    auto *link = new TransparentLabel(QStringLiteral("交流与反馈 小说论坛、创造小说新天地！"));
    link->setObjectName(QStringLiteral("透明标签7"));
    link->setTextColor(QColor(255, 0, 0));
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &TransparentLabel::leftButtonPressed, this, [this, update] {
        update->setAddress(addresses::feedbackSection());
        m_tabs->setCurrentIndex(3);
    });
    placeOnTab(4, link, {175, 393, 305, 16});
    link->raise(); // drawn above the about text, where it can be seen and clicked

    auto *group = new QGroupBox(QStringLiteral("历史版本MD5校验码"), this);
    group->setObjectName(QStringLiteral("分组框2"));
    group->setGeometry(559, 9, 328, 448);
    textBox(QStringLiteral("编辑框7"), QStringLiteral("checksums.txt"), body, group)->setGeometry(16, 22, 304, 410);
}

void InformationPage::placeOnTab(int page, QWidget *child, const QRect &bounds)
{
    child->setParent(m_tabs->widget(page));
    m_placements.append({child, bounds});
    placeChildrenOf(m_tabs->widget(page));
}

void InformationPage::placeChildrenOf(QWidget *page)
{
    // The stored positions count from the inner tab control's corner, but a child sits on its page,
    // which starts below the tab headers; the offset is known only once the tab control is laid out.
    const QPoint offset = page->mapTo(m_tabs, QPoint(0, 0));
    for (const Placement &placement : std::as_const(m_placements)) {
        if (placement.child->parentWidget() == page)
            placement.child->setGeometry(placement.bounds.translated(-offset));
    }
}

bool InformationPage::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
        placeChildrenOf(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

} // namespace aurvane
