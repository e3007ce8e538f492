#pragma once

#include "program_dir_fixture.h"
#include "shell/main_window.h"

#include <QPointer>
#include <QStringList>

class QListWidget;

namespace aurvane::test {

// The real main window, shown offscreen in its own temporary program directory, for the page tests.
class MainWindowHost
{
public:
    // Creates the folder set, shows the window (waiting until it is active) and, when `pageButton` is
    // given, clicks that picture button ("图形按钮1" … "图形按钮5").
    explicit MainWindowHost(const QString &pageButton = {});
    ~MainWindowHost();

    ProgramDirFixture dir;
    QPointer<MainWindow> window;

    template <typename T>
    T *child(const QString &name) const { return window->findChild<T *>(name); }
    // Clicks a picture button of the frame, as the author does.
    void clickPictureButton(const QString &name) const;
};

// The item texts of a list box, top to bottom.
QStringList itemTexts(const QListWidget *list);

} // namespace aurvane::test
