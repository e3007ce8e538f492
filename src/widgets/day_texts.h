#pragma once

#include "storage/day_figures.h"

#include <QString>

#include <optional>

namespace aurvane {

// The daily figures as the writing window and the home page write them.

// Digits in groups of three: "2,345", "-1,200".
QString groupedNumber(qint64 number);
// "今日 2,345 / 4,000"
QString todayProgressText(qint64 netChars, qint64 goal);
// "1小时5分", "12分", "40秒"
QString activeTimeText(qint64 seconds);
// "2,215 字/小时", or "—" without active time.
QString speedText(std::optional<qint64> perHour);
// "存稿 12 章 · 36,480 字 · 约 9 天": the banked chapters and the days they cover at the daily goal.
QString bankText(int chapters, qint64 characters, qint64 days);
// The calendar's tooltip for one day: date, net against goal, typed and pasted, time and speed.
QString dayTooltip(const DayFigures &figures);

} // namespace aurvane
