#pragma once

#include <QLabel>

namespace aurvane {

// A one-line label that keeps its whole text (text() gives it back unchanged) but shows it cut in the
// middle with "…" when it does not fit, so that both the start and the end of a long path stay visible.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // What the label shows at its current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace aurvane
