/*
 * Puts the program under a steady load of typing, version taking and database backups, leaving a
 * log of what was finished. The work starts when the writing window is ready, and a timer then
 * repeats one fixed step on the program's own event loop. A letter goes to the log only after its
 * call has reported success, so the last line tells how far the program came.
 */
#include "shell/time_machine_test_driver.h"

#include "shell/startup_sequence.h"
#include "storage/database_backup.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace aurvane {

void installVersionStorm(StartupSequence &startup)
{
    const QString path = qEnvironmentVariable("AURVANE_TEST_VERSION_STORM");
    if (path.isEmpty())
        return;
    QObject::connect(&startup, &StartupSequence::writingWindowReady, &startup, [&startup, path] {
        QPointer<WritingWindow> window = startup.writingWindow();
        auto *content = window->findChild<QPlainTextEdit *>(QStringLiteral("内容"));
        // Unbuffered: a killed process leaves whole lines only.
        auto log = std::make_shared<QFile>(path);
        log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        log->write("S\n");
        auto steps = std::make_shared<int>(0);
        auto *timer = new QTimer(window);
        constexpr int kStepPeriodMs = 3;
        timer->setInterval(kStepPeriodMs);
        QObject::connect(timer, &QTimer::timeout, window, [window, content, log, steps] {
            if (!window)
                return;
            // The string has eight characters, so step 0 and step 8 both type 风.
            const QString ch = QStringLiteral("风雨声花落知多少").at(*steps % 8);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QCoreApplication::sendEvent(content, &press);
            if (window->takeVersion(VersionReason::StillChanging))
                log->write("V\n");
            // The count rises before the test, so the first backup comes at step 20, not at step
            // 0, and then at 40, 60 and so on.
            if (++*steps % 20 == 0 && backUpDatabases(QDateTime::currentDateTime()))
                log->write("B\n");
        });
        timer->start();
    });
}

} // namespace aurvane
