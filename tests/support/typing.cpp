/*
 * Sends text to a widget as key events, one UTF-16 unit at a time.
 */
#include "typing.h"

#include <QTest>

namespace aurvane::test {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80 && ch.isPrint()) {
            QTest::keyClick(widget, ch.toLatin1());
        } else {
            // A line break also comes here, as it is not printable, and arrives without
            // Qt::Key_Return.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

} // namespace aurvane::test
