#pragma once

#include "program_dir_fixture.h"

#include <QSignalSpy>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace aurvane {
class WritingAids;
}

namespace aurvane::test {

// A small stand-in for the writing window: the text box `内容`, the name box `名称`, a list and the count
// label `透明标签2`, with the writing aids attached as the window attaches them. It brings its own
// temporary program directory (with the folder set unless told otherwise), so its auto-save stays there.
class WritingHost : public QWidget
{
    Q_OBJECT
public:
    explicit WritingHost(bool withFolders = true);
    ~WritingHost() override;

    ProgramDirFixture dir;
    QPlainTextEdit *content = nullptr;
    QLineEdit *name = nullptr;
    QListWidget *list = nullptr;
    QLabel *countLabel = nullptr;
    WritingAids *aids = nullptr;
    std::unique_ptr<QSignalSpy> hideSpy;
    std::unique_ptr<QSignalSpy> wideListSpy;

    // Shows the window, waits until it is active and puts the focus into `widget`.
    bool showAndFocus(QWidget *widget);
};

} // namespace aurvane::test
