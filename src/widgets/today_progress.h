#pragma once

#include "widgets/covered_background.h"
#include "widgets/glyph_line.h"

#include <QWidget>

namespace aurvane {

// Today's figure against the goal in one small line: "今日 2,345 / 4,000", a thin progress bar under it
// and a mark once the goal is met. Of fixed size and painted by itself, background included (it is
// opaque), so a new figure costs one small repaint of itself and no layout pass.
class TodayProgress : public QWidget
{
    Q_OBJECT
public:
    explicit TodayProgress(QWidget *parent = nullptr);

    void setFigures(qint64 netChars, qint64 goal);
    // The tooltip while nothing is wrong.
    void setHint(const QString &hint);
    // A failure to store the figures: a red mark with the reason as its tooltip; empty clears it.
    void setProblem(const QString &problem);

    QString text() const;
    bool goalMet() const { return m_goal > 0 && m_net >= m_goal; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int textHeight() const;
    QRect barTrack() const;
    int barFill() const;

    qint64 m_net = 0;
    qint64 m_goal = 0;
    QString m_text;
    GlyphLine m_line;
    CoveredBackground m_background;
    QString m_problem;
    QString m_hint;
};

} // namespace aurvane
