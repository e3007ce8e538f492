#include "shell/test_drivers.h"

#include "shell/startup_sequence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

#include <memory>

namespace aurvane {
namespace {
// Each line goes out in one unbuffered write, so a killed process leaves whole lines only.
class LineLog
{
public:
    explicit LineLog(const QString &path)
        : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    void write(const QString &line) { m_file.write((line + u'\n').toUtf8()); }

private:
    QFile m_file;
};

QString now()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QString escaped(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

// Plain characters only: no Enter, space or function key, so the text on screen is exactly the
// characters sent, in order.
const QString &typistAlphabet()
{
    static const QString alphabet = QStringLiteral("春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。Aurvane2026!");
    return alphabet;
}
} // namespace

void installMessageDriver()
{
    const QString path = qEnvironmentVariable("AURVANE_TEST_MESSAGES");
    if (path.isEmpty())
        return;
    auto log = std::make_shared<LineLog>(path);
    auto *poll = new QTimer(qApp);
    constexpr int kMessagePollMs = 20;
    poll->setInterval(kMessagePollMs);
    QObject::connect(poll, &QTimer::timeout, qApp, [log] {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || box->property("aurvaneTestAnswered").toBool())
                continue;
            box->setProperty("aurvaneTestAnswered", true);
            log->write(escaped(box->windowTitle()) + u'\t' + escaped(box->text()));
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                QMetaObject::invokeMethod(ok, &QAbstractButton::click, Qt::QueuedConnection);
        }
    });
    poll->start();
}

void installTypist(StartupSequence &startup)
{
    const QString path = qEnvironmentVariable("AURVANE_TEST_TYPIST");
    if (path.isEmpty())
        return;
    QObject::connect(&startup, &StartupSequence::writingWindowReady, &startup, [&startup, path] {
        WritingWindow *window = startup.writingWindow();
        QPlainTextEdit *content = window->contentBox();
        QTimer *updateTimer = window->updateTimer();
        auto log = std::make_shared<LineLog>(path);
        auto typed = std::make_shared<int>(0);
        // "S": typing starts on the chapter text as loaded; "K": a keystroke about to be sent (logged
        // first, so the log never lacks a character the program has seen); "U": a chapter update tick
        // has run (connected after the window's own handler, so it runs after the write).
        log->write(QStringLiteral("S\t") + now() + u'\t' + QString::number(content->toPlainText().size()));
        QObject::connect(updateTimer, &QTimer::timeout, window,
                         [log, typed] { log->write(QStringLiteral("U\t") + now() + u'\t' + QString::number(*typed)); });
        auto *keys = new QTimer(window);
        keys->setTimerType(Qt::PreciseTimer);
        constexpr int kKeyPeriodMs = 5; // 200 keys a second: faster than any author
        keys->setInterval(kKeyPeriodMs);
        QObject::connect(keys, &QTimer::timeout, window, [content = QPointer<QPlainTextEdit>(content), log, typed] {
            if (!content)
                return;
            const QString ch = typistAlphabet().at(*typed % typistAlphabet().size());
            QTextCursor end = content->textCursor();
            end.movePosition(QTextCursor::End);
            content->setTextCursor(end);
            log->write(QStringLiteral("K\t") + now() + u'\t' + ch);
            ++*typed;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QCoreApplication::sendEvent(content, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
            QCoreApplication::sendEvent(content, &release);
        });
        keys->start();
    });
}

} // namespace aurvane
