#pragma once

#include <QColor>
#include <QLabel>

namespace aurvane {

// A label that draws only its text, in a colour of its own, over whatever lies beneath it; it reports a
// left button press for labels that act as links.
class TransparentLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TransparentLabel(const QString &text, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const;
    // Lowers the font's pixel size until the text fits the label's width: a stand-in face may run wider
    // than the face the label was laid out for.
    void shrinkFontToFit();

Q_SIGNALS:
    void leftButtonPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace aurvane
