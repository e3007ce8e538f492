#include "pages/home_page.h"

#include "pages/day_panel.h"
#include "widgets/picture_button.h"
#include "widgets/pixel_font.h"
#include "widgets/transparent_label.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace aurvane {

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_draw([](int low, int high) { return int(QRandomGenerator::global()->bounded(low, high + 1)); })
    , m_logo(new PictureButton(QStringLiteral(":/images/logo.gif"), {}, this))
    , m_name(new TransparentLabel(QStringLiteral("Aurvane"), this))
    , m_edition(new TransparentLabel(QStringLiteral("特别纪念版"), this))
    , m_start(new PictureButton(QStringLiteral(":/images/start_writing.gif"), QStringLiteral(":/images/start_writing_hot.gif"), this))
    , m_sync(new QPushButton(QStringLiteral("云同步…"), this))
    , m_timer(new QTimer(this))
    , m_dayPanel(new DayPanel(this))
{
    m_logo->setObjectName(QStringLiteral("图形按钮7"));
    m_logo->setGeometry(153, 88, 120, 136);

    m_name->setObjectName(QStringLiteral("透明标签5"));
    m_name->setGeometry(322, 65, 184, 72);
    m_name->setFont(pixelFont(56, QFont::Bold, QStringLiteral("叶根友特楷简体")));
    m_name->setTextColor(QColor(255, 255, 0));
    m_name->shrinkFontToFit();

    m_edition->setObjectName(QStringLiteral("透明标签6"));
    m_edition->setGeometry(386, 141, 424, 96);
    m_edition->setFont(pixelFont(64, QFont::Normal, QStringLiteral("苏新诗卵石体")));
    m_edition->setTextColor(QColor(255, 255, 0));
    m_edition->shrinkFontToFit();

    m_start->setObjectName(QStringLiteral("图形按钮6"));
    m_start->setGeometry(325, 296, 254, 82);
    m_start->setHandCursor(true);
    connect(m_start, &PictureButton::clicked, this, &HomePage::startWritingClicked);

    // A plain button like the 日更 panel's, right of "开始码字" and level with its middle.
    m_sync->setObjectName(QStringLiteral("云同步"));
    m_sync->setGeometry(600, 324, 84, 26);
    connect(m_sync, &QPushButton::clicked, this, &HomePage::syncClicked);

    // Below "开始码字" (which ends at 378) and above the banner line of the window.
    m_dayPanel->setGeometry(18, 384, 868, 82);
    m_dayPanel->hide();

    m_timer->setObjectName(QStringLiteral("时钟1"));
    m_timer->setInterval(kFlickerPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &HomePage::flicker);
    m_timer->start();
}

void HomePage::flicker()
{
    // The draws happen in this order: R1, G1, B1, R2, G2, B2. R1 and G1 are known only to be bounded by
    // 255, so they are drawn from the whole component range 0..255.
    const int r1 = m_draw(0, 255);
    const int g1 = m_draw(0, 255);
    const int b1 = m_draw(100, 255);
    m_name->setTextColor(QColor(r1, g1, b1));
    const int r2 = m_draw(15, 225);
    const int g2 = m_draw(25, 215);
    const int b2 = m_draw(100, 240);
    m_edition->setTextColor(QColor(r2, g2, b2));
}

} // namespace aurvane
