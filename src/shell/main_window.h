#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace aurvane {

// The borderless main window `主窗口`; its lifetime is the program's.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    // The writing window that "开始码字" shows and the exit step closes.
    void setWritingWindow(QWidget *writingWindow);
    QWidget *writingWindow() const { return m_writingWindow; }

    // The first action of the exit step (the backup of the author's files).
    void setExitBackup(std::function<void(QWidget *parent)> backup);

    // Creates the program's folders the first time it is called. Start-up calls it once the chapter
    // database has opened, so a program that cannot start leaves no folders behind.
    void createFolderSetOnce();
    bool folderSetCreated() const { return m_folderSetCreated; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void runExitStep();

    QPointer<QWidget> m_writingWindow;
    std::function<void(QWidget *)> m_exitBackup;
    bool m_folderSetCreated = false;
    bool m_exitStepDone = false;
};

} // namespace aurvane
