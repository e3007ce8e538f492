#pragma once

#include <QWidget>

class QLineEdit;

namespace aurvane {

class BrowserView;

// The main window's web research page: an address-or-keyword box, search and site buttons and the
// browser that shows the result.
class ResearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit ResearchPage(QWidget *parent = nullptr);

    static QString placeholderText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addButton(const char16_t *name, const QString &caption, const QRect &bounds,
                   QString (*address)(const QString &typed));

    QLineEdit *m_box;
    BrowserView *m_browser;
};

} // namespace aurvane
