/*
 * Hosts a real main window for page tests and clicks its buttons by name. The `dir` member is
 * declared before `window`, so the temporary program directory is set up before the window is
 * built.
 */
#include "main_window_host.h"

#include "widgets/picture_button.h"

#include <QListWidget>
#include <QTest>

namespace aurvane::test {

MainWindowHost::MainWindowHost(const QString &pageButton)
    : window(new MainWindow)
{
    dir.createFolders();
    window->show();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the main window did not become active");
    if (!pageButton.isEmpty())
        clickPictureButton(pageButton);
}

MainWindowHost::~MainWindowHost()
{
    // Deleted here, while `dir` still exists; a window already gone leaves a null pointer, which
    // is harmless.
    delete window.data();
}

void MainWindowHost::clickPictureButton(const QString &name) const
{
    auto *button = window->findChild<PictureButton *>(name);
    if (!button)
        qFatal("no picture button %s", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace aurvane::test
