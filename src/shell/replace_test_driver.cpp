/*
 * Runs the novel search window from a repeating timer, standing in for an author who searches and
 * replaces without pause. The direction is stored nowhere: each pass works it out from whether the
 * search finds anything.
 */
#include "shell/replace_test_driver.h"

#include "shell/startup_sequence.h"
#include "writer/search/novel_search_window.h"
#include "writer/search/search_result_model.h"
#include "writer/writing_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace aurvane {

void installReplaceStorm(StartupSequence &startup)
{
    const QString path = qEnvironmentVariable("AURVANE_TEST_REPLACE_STORM");
    // An unset variable and an empty one both read as empty, so an ordinary run connects nothing.
    if (path.isEmpty())
        return;
    // The signal is emitted once, at the end of start-up, so this must be connected before then; a
    // writing window reopened later gets no timer.
    QObject::connect(&startup, &StartupSequence::writingWindowReady, &startup, [&startup, path] {
        QPointer<WritingWindow> window = startup.writingWindow();
        window->openNovelSearch();
        QPointer<NovelSearchWindow> search = window->novelSearchWindow();
        // Unbuffered: a killed process leaves whole lines only.
        auto log = std::make_shared<QFile>(path);
        log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        log->write("S\n");
        auto busy = std::make_shared<bool>(false);
        // A child of the writing window: the timer goes with it, and the log and the flag go with
        // the connection.
        auto *timer = new QTimer(window);
        constexpr int kStepPeriodMs = 5;
        timer->setInterval(kStepPeriodMs);
        QObject::connect(timer, &QTimer::timeout, window, [search, log, busy] {
            // The confirmation runs a modal loop in which this timer fires on: one replace at a time.
            if (!search || *busy)
                return;
            *busy = true;
            auto *query = search->findChild<QLineEdit *>(QStringLiteral("查找内容"));
            auto *replacement = search->findChild<QLineEdit *>(QStringLiteral("替换为"));
            query->setText(QStringLiteral("甲"));
            replacement->setText(QStringLiteral("乙"));
            search->search();
            // No hit for "甲" means the pass before turned them all into "乙", so this one goes
            // back: the log reads "R 甲", then "R 乙".
            if (search->model()->rowCount() == 0) {
                query->setText(QStringLiteral("乙"));
                replacement->setText(QStringLiteral("甲"));
                search->search();
            }
            const QByteArray line = "R " + query->text().toUtf8() + "\n";
            search->replaceTicked();
            // Written only after the replace returns: one cut short leaves no line.
            log->write(line);
            *busy = false;
        });
        timer->start();
    });
}

} // namespace aurvane
