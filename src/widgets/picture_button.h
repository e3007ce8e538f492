#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace aurvane {

// A button drawn as a picture that switches to its highlighted variant while the pointer is over it or
// while it is held down.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    // `highlighted` may be empty: the button then always shows `normal`.
    PictureButton(const QString &normal, const QString &highlighted, QWidget *parent = nullptr);

    void setHandCursor(bool hand);
    // True while the highlighted picture is the one drawn.
    bool isHighlighted() const;
    const QPixmap &normalPicture() const { return m_normal; }
    const QPixmap &highlightedPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    // Read the first time it is wanted: most buttons are never pointed at in a run.
    QString m_highlightedFile;
    mutable QPixmap m_highlighted;
    mutable bool m_highlightedRead = false;
    bool m_hovered = false;
};

} // namespace aurvane
