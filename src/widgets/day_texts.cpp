/*
 * Builds the display strings for the daily writing figures. The functions keep no changing state,
 * and counts go through groupedNumber(), so digit grouping is the same everywhere. dayTooltip()
 * combines the time and speed helpers into one multi-line text.
 */
#include "widgets/day_texts.h"

#include "storage/day_history.h"

#include <iterator>

namespace aurvane {

QString groupedNumber(qint64 number)
{
    // Written backwards into a small buffer: today's figure asks for two of these at every key.
    char16_t buffer[32];
    // 32 units are enough: the longest result has 19 digits, 6 commas and a sign, 26 in all.
    qsizetype at = std::size(buffer);
    // Negated as unsigned, because the smallest qint64 has no positive counterpart.
    quint64 rest = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    // The first pass always runs, so 0 gives "0". For -1200 the passes write 0, 0, 2, then a comma
    // before the 1, and the sign goes in last.
    for (int digits = 0; digits == 0 || rest > 0; ++digits, rest /= 10) {
        if (digits > 0 && digits % 3 == 0)
            buffer[--at] = u',';
        buffer[--at] = char16_t(u'0' + rest % 10);
    }
    if (number < 0)
        buffer[--at] = u'-';
    return QString(reinterpret_cast<const QChar *>(buffer + at), std::size(buffer) - at);
}

QString todayProgressText(qint64 netChars, qint64 goal)
{
    return QStringLiteral("今日 ") + groupedNumber(netChars) + QStringLiteral(" / ") + groupedNumber(goal);
}

QString activeTimeText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1秒").arg(seconds);
    const qint64 hours = seconds / 3600;
    // Leftover seconds are dropped, not rounded: 3900 gives 1 hour 5 minutes, and 3599 still gives
    // 59 minutes.
    const qint64 minutes = seconds % 3600 / 60;
    if (hours == 0)
        return QStringLiteral("%1分").arg(minutes);
    return QStringLiteral("%1小时%2分").arg(hours).arg(minutes);
}

QString speedText(std::optional<qint64> perHour)
{
    return perHour ? groupedNumber(*perHour) + QStringLiteral(" 字/小时") : QStringLiteral("—");
}

QString dayTooltip(const DayFigures &figures)
{
    static const QString weekdays[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                       QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                       QStringLiteral("日")};
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday, hence the minus one.
    QString text = figures.day.toString(Qt::ISODate) + QStringLiteral(" 星期") + weekdays[figures.day.dayOfWeek() - 1];
    text += QStringLiteral("\n净增 %1 字").arg(groupedNumber(figures.netChars));
    // Without a positive goal the line ends after the net figure, with neither target nor tick.
    if (figures.goal > 0)
        text += QStringLiteral(" / 目标 %1%2").arg(groupedNumber(figures.goal),
                                                  figures.goalMet() ? QStringLiteral(" ✓") : QString());
    text += QStringLiteral("\n打字 %1 · 粘贴 %2")
                .arg(groupedNumber(figures.typedChars), groupedNumber(figures.pastedChars));
    text += QStringLiteral("\n用时 %1 · 速度 %2").arg(activeTimeText(figures.activeSeconds), speedText(typingSpeed(figures.typedChars, figures.activeSeconds)));
    return text;
}

QString bankText(int chapters, qint64 characters, qint64 days)
{
    return QStringLiteral("存稿 %1 章 · %2 字 · 约 %3 天").arg(groupedNumber(chapters), groupedNumber(characters),
                                                             groupedNumber(days));
}

} // namespace aurvane
