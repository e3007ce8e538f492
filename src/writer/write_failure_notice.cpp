/*
 * Keeps one failure slot for each kind of write and builds the band from both. Reports may come on
 * every retry, so setFailed and setSucceeded first compare with the slot and call refresh only on
 * a real change. refresh then rebuilds text, tooltip and width from the slots, or hides the band
 * when none is active.
 */
#include "writer/write_failure_notice.h"

#include "platform/write_failure_reason.h"

#include <QDir>

namespace aurvane {
namespace {
QString caption(WriteFailureNotice::Write write)
{
    return write == WriteFailureNotice::Write::ChapterUpdate ? QStringLiteral("章节未能保存") : QStringLiteral("自动保存失败");
}
} // namespace

WriteFailureNotice::WriteFailureNotice(QWidget *window, const QPoint &countArea)
    : QLabel(window)
    , m_countArea(countArea)
{
    setObjectName(QStringLiteral("写入提示"));
    setTextFormat(Qt::PlainText);
    // Without this a child label lets the window show through and the red never appears.
    setAutoFillBackground(true);
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    red.setColor(QPalette::WindowText, Qt::white);
    setPalette(red);
    setContentsMargins(4, 0, 4, 0);
    hide();
}

void WriteFailureNotice::setFailed(Write write, const QString &file, qint64 bytes, const QString &detail)
{
    // The reason is looked up before the comparison, so a new cause for the same file still
    // redraws the band.
    const Failure failure{true, writeFailureReason(file, bytes), file, detail};
    Failure &slot = m_failures[int(write)];
    if (slot == failure)
        return; // the same failure on every retry: nothing to redraw
    slot = failure;
    refresh();
}

void WriteFailureNotice::setSucceeded(Write write)
{
    Failure &slot = m_failures[int(write)];
    if (!slot.active)
        return; // the usual case, on every successful write: costs one test
    slot = {};
    refresh();
}

void WriteFailureNotice::refresh()
{
    QStringList band;
    QStringList tip;
    for (const Write write : {Write::ChapterUpdate, Write::AutoSave}) {
        const Failure &failure = m_failures[int(write)];
        if (!failure.active)
            continue;
        band.append(caption(write) + u'：' + failure.reason);
        tip.append(caption(write) + QStringLiteral("\n文件：") + QDir::toNativeSeparators(failure.file)
                   + (failure.detail.isEmpty() ? QString() : u'\n' + failure.detail));
    }
    if (band.isEmpty()) {
        hide();
        clear();
        setToolTip({});
        return;
    }
    setText(band.join(QStringLiteral("；")));
    setToolTip(tip.join(QStringLiteral("\n\n")));
    // Over the count area, as wide as the text needs and the window allows.
    const int room = parentWidget()->width() - m_countArea.x() - 8;
    // With the area at x 560 in a window 800 wide, room is 232: text of 200 gives 210, text of 300
    // is cut to 232. The floor of 120 wins over a smaller room.
    const int wanted = fontMetrics().horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right() + 2;
    setGeometry(m_countArea.x(), m_countArea.y(), qMax(120, qMin(wanted, room)), 16);
    // Controls made after the band would otherwise cover it.
    raise();
    show();
}

} // namespace aurvane
