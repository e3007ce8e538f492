#include "startup_session.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace aurvane::test {

bool StartupSession::start()
{
    QSignalSpy ready(&startup, &StartupSequence::writingWindowReady);
    QSignalSpy settled(&startup, &StartupSequence::settled);
    startup.start();
    if (!ready.wait(5000))
        return false;
    // The first start of the day's versions and backup run right after; a test starts from there.
    if (settled.isEmpty() && !settled.wait(5000))
        return false;
    window = startup.writingWindow();
    content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
    return content != nullptr;
}

void StartupSession::completeChapter(const QString &name)
{
    QTest::keyClick(content, Qt::Key_F10);
    window->findChild<QLineEdit *>(QStringLiteral("编辑框2"))->setText(name);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
}

} // namespace aurvane::test
