#pragma once

#include "shell/startup_sequence.h"

class QPlainTextEdit;

namespace aurvane::test {

// The program's real start-up in the test process, on the current program directory, up to the
// writing window, with the steps the reliability tests drive.
struct StartupSession {
    StartupSequence startup;
    WritingWindow *window = nullptr;
    QPlainTextEdit *content = nullptr;

    // Starts and waits until the writing window shows its first chapter and the work right after
    // (the first start of the day's versions and backup) is done.
    bool start();
    // F10 in `内容`, the name into `编辑框2`, a click on 确认.
    void completeChapter(const QString &name);
};

} // namespace aurvane::test
