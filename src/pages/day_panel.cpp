/*
 * Lays out the daily writing figures at fixed pixel positions: progress and four text lines on the
 * left, the calendar beside them, two buttons at the right. The panel computes no history itself;
 * setFigures and setBank push in values that others supply, and the buttons only pass their clicks
 * on as signals. showUnavailable replaces all of this with a message, and later figures do not
 * bring the hidden parts back.
 */
#include "pages/day_panel.h"

#include "pages/writing_calendar.h"
#include "storage/day_history.h"
#include "widgets/day_texts.h"
#include "widgets/today_progress.h"

#include <QLabel>
#include <QPushButton>

namespace aurvane {
namespace {
// Shared by the progress bar and the text lines; the calendar starts 10 pixels after it, at 340.
constexpr int kTextWidth = 330;
} // namespace

DayPanel::DayPanel(QWidget *parent)
    : QWidget(parent)
    , m_progress(new TodayProgress(this))
    , m_calendar(new WritingCalendar(this))
    , m_settings(new QPushButton(QStringLiteral("日更设置"), this))
    , m_export(new QPushButton(QStringLiteral("导出记录"), this))
{
    setObjectName(QStringLiteral("日更"));
    m_progress->setGeometry(0, 0, kTextWidth, 22);
    // Lines are 15 pixels high and 15 apart, so they touch without overlapping; the last one ends
    // at 83.
    m_streak = addLine(QStringLiteral("连续天数"), 23);
    m_week = addLine(QStringLiteral("本周字数"), 38);
    m_speed = addLine(QStringLiteral("速度"), 53);
    m_bank = addLine(QStringLiteral("存稿"), 68);
    m_calendar->move(kTextWidth + 10, 2);

    // Needs the calendar already moved and sized. QRect::right() is left + width - 1, so a
    // calendar 200 wide at 340 gives 539 and puts the buttons at 559.
    const int buttonsLeft = m_calendar->geometry().right() + 20;
    m_settings->setObjectName(QStringLiteral("日更设置"));
    m_settings->setGeometry(buttonsLeft, 10, 84, 26);
    m_export->setObjectName(QStringLiteral("导出记录"));
    m_export->setGeometry(buttonsLeft, 44, 84, 26);
    connect(m_settings, &QPushButton::clicked, this, &DayPanel::settingsRequested);
    connect(m_export, &QPushButton::clicked, this, &DayPanel::exportRequested);
}

QLabel *DayPanel::addLine(const QString &name, int top)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(0, top, kTextWidth, 15);
    QFont small = label->font();
    small.setPixelSize(12);
    label->setFont(small);
    return label;
}

void DayPanel::showUnavailable(const QString &reason)
{
    // Collected before the message label exists, so the label is not hidden with the rest.
    const QList<QWidget *> parts = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *part : parts)
        part->hide();
    auto *message = new QLabel(QStringLiteral("日更记录不可用，码字不受影响。\n") + reason, this);
    message->setObjectName(QStringLiteral("日更不可用"));
    message->setWordWrap(true);
    message->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown.
    message->show();
    show();
}

void DayPanel::setFigures(const DayHistory &history, const DaySettings &settings)
{
    const DayFigures today = history.day(history.today());
    // A goal recorded for the day wins; with 0 recorded and 3000 in the settings, the bar runs to
    // 3000.
    m_progress->setFigures(today.netChars, today.goal > 0 ? today.goal : settings.goal);
    m_streak->setText(QStringLiteral("连续达成 %1 天 · 最佳 %2 天").arg(history.currentStreak()).arg(history.bestStreak()));
    m_week->setText(QStringLiteral("本周 %1 字").arg(groupedNumber(history.weekTotal())));
    m_speed->setText(QStringLiteral("速度 今日 %1 · 近7天 %2")
                         .arg(speedText(history.speedPerHour(1)), speedText(history.speedPerHour(7))));
    m_calendar->setHistory(history, settings.goal);
}

void DayPanel::setBank(int chapters, qint64 characters, qint64 days)
{
    m_bank->setText(bankText(chapters, characters, days));
}

} // namespace aurvane
