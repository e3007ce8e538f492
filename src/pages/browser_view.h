#pragma once

#include <QString>
#include <QWidget>

namespace aurvane {

// An embedded browser area that remembers the address text exactly as the program set it. The real
// browser is created on demand (createEngine), because the first one costs hundreds of milliseconds;
// until then the area stays empty and the address waits.
class BrowserView : public QWidget
{
    Q_OBJECT
public:
    // `startAddress` is the stored address the view opens by itself once its browser exists.
    explicit BrowserView(const QString &startAddress, QWidget *parent = nullptr);
    ~BrowserView() override;

    // Navigates to `address` at once (or as soon as the browser exists).
    void setAddress(const QString &address);
    QString address() const { return m_address; }

    // Creates the browser and opens the current address; does nothing the second time.
    void createEngine();
    bool hasEngine() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void navigate(bool byUser);

    QString m_address;
    QWidget *m_engine = nullptr;
};

} // namespace aurvane
