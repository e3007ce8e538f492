#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class QTabWidget;

namespace aurvane {

// The main window's information page: update notes, usage help, release history, the software update
// board and the author's page, beside the checksums of the earlier releases.
class InformationPage : public QWidget
{
    Q_OBJECT
public:
    explicit InformationPage(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places `child` on inner page `page` at `bounds`, given relative to the inner tab control.
    void placeOnTab(int page, QWidget *child, const QRect &bounds);
    void placeChildrenOf(QWidget *page);

    struct Placement {
        QWidget *child;
        QRect bounds;
    };
    QTabWidget *m_tabs;
    QList<Placement> m_placements;
};

} // namespace aurvane
