#pragma once

#include "storage/day_history.h"

#include <QWidget>

#include <memory>

namespace aurvane {

// The last 26 weeks of writing, one small square per day (weeks as columns, Monday on top), shaded by
// the day's net characters against its goal; hovering a day shows its figures.
class WritingCalendar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWeeks = 26;
    static constexpr int kCell = 9;
    static constexpr int kGap = 2;

    explicit WritingCalendar(QWidget *parent = nullptr);

    // `goal` stands for days without a record of their own.
    void setHistory(const DayHistory &history, qint64 goal);

    QDate firstDay() const;
    QDate dayAt(QPoint position) const; // invalid outside the days shown
    QRect cellRect(QDate day) const;
    // 0 (nothing written) to 4 (twice the goal or more).
    int shade(QDate day) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    DayHistory m_history{{}, QDate::currentDate()};
    qint64 m_goal = 0;
};

} // namespace aurvane
