#pragma once

#include "storage/day_figures.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace aurvane {

class DayHistory;
class TodayProgress;
class WritingCalendar;

// The home page's 日更 panel: today's progress, the streaks, this week's total, the typing speed and
// the calendar of the last 26 weeks, with the buttons for the settings and the export.
class DayPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DayPanel(QWidget *parent = nullptr);

    void setFigures(const DayHistory &history, const DaySettings &settings);
    // The 存稿 line: the banked chapters, their characters and the days they cover.
    void setBank(int chapters, qint64 characters, qint64 days);
    // The companion database could not be opened: the panel says so in place of the figures.
    void showUnavailable(const QString &reason);

    TodayProgress *progress() const { return m_progress; }
    WritingCalendar *calendar() const { return m_calendar; }

Q_SIGNALS:
    void settingsRequested();
    void exportRequested();

private:
    QLabel *addLine(const QString &name, int top);

    TodayProgress *m_progress;
    QLabel *m_streak;
    QLabel *m_week;
    QLabel *m_speed;
    QLabel *m_bank;
    WritingCalendar *m_calendar;
    QPushButton *m_settings;
    QPushButton *m_export;
};

} // namespace aurvane
