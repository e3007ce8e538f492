/*
 * Finds the application's visible message boxes by polling its top-level widgets every 5 ms,
 * records what they show and answers them from a queue. A modal box runs its own nested event
 * loop, where the timer still fires, so the answer comes while the code that opened the box is
 * blocked. Answers must therefore be queued before the box is triggered.
 */
#include "message_box_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace aurvane::test {

MessageBoxWatcher::MessageBoxWatcher()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxWatcher::poll);
    m_timer.start();
}

QStringList MessageBoxWatcher::texts() const
{
    QStringList result;
    for (const Seen &seen : m_seen)
        result.append(seen.text);
    return result;
}

bool MessageBoxWatcher::waitForBoxes(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_seen.size() >= count; }, timeoutMs);
}

void MessageBoxWatcher::poll()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box || !box->isVisible() || box->property("aurvaneAnswered").toBool())
            continue;
        // The mark sits on the box itself, so later polls skip it while it is still visible and
        // its answer is pending.
        box->setProperty("aurvaneAnswered", true);
        const bool ok = m_answers.isEmpty() ? true : m_answers.takeFirst();
        m_seen.append(Seen{box->text(), box->windowTitle(), int(box->icon()), int(box->buttons().size()), ok,
                           box->defaultButton() ? box->defaultButton()->text() : QString()});
        if (m_keys) {
            // With the box as context, the key is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box, ok] {
                QWidget *target = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(target, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
            continue;
        }
        QAbstractButton *button = box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel);
        if (!button) // a question: 是 or 否
            button = box->button(ok ? QMessageBox::Yes : QMessageBox::No);
        if (!button)
            button = box->buttons().value(0);
        // Queued, so that poll() returns before the click closes the box.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }
}

} // namespace aurvane::test
