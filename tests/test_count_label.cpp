// The live count's label draws its characters from pictures made once: it must look as a plain label
// with the same text, font and colours does, and follow the count as the author types.
#include "widgets/count_label.h"
#include "writing_host.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace aurvane;

namespace {
// The label as the screen shows it, at the size it has in the writing window.
QImage picture(QLabel *label)
{
    return label->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage plainLabelPicture(const QLabel &like, const QString &text)
{
    QLabel plain(text);
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(like.font());
    plain.setPalette(like.palette());
    plain.setAutoFillBackground(true);
    plain.setFixedSize(like.size());
    return picture(&plain);
}
} // namespace

class CountLabelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void looksLikeAPlainLabel_data();
    void looksLikeAPlainLabel();
    void newFontAndColourRedrawTheCharacters();
    void followsTheCountWhileTyping();
    void repaintsOnlyWhatChangedAndLeavesNothingStale();
};

void CountLabelTest::looksLikeAPlainLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("every digit") << QStringLiteral("1234567890");
    QTest::newRow("a repeated digit") << QStringLiteral("1111");
    QTest::newRow("wider than the label") << QStringLiteral("12345678901234567890");
    QTest::newRow("not a number") << QStringLiteral("—");
    QTest::newRow("empty") << QString();
}

void CountLabelTest::looksLikeAPlainLabel()
{
    QFETCH(QString, text);
    CountLabel label(QStringLiteral("0"));
    label.setFixedSize(73, 16);
    label.setText(text);
    QCOMPARE(picture(&label), plainLabelPicture(label, text));
}

void CountLabelTest::newFontAndColourRedrawTheCharacters()
{
    CountLabel label(QStringLiteral("2468"));
    label.setFixedSize(73, 16);
    picture(&label); // the characters' pictures are made with the first font and colour
    QFont bigger = label.font();
    bigger.setPixelSize(14);
    label.setFont(bigger);
    QPalette red = label.palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(red);
    QCOMPARE(picture(&label), plainLabelPicture(label, QStringLiteral("2468")));
}

void CountLabelTest::followsTheCountWhileTyping()
{
    test::WritingHost host(true, {{QStringLiteral("第一章"), QStringLiteral("他说")}});
    QVERIFY(host.showAndFocus(host.content));
    auto *count = qobject_cast<CountLabel *>(host.countLabel);
    QVERIFY(count);
    QTest::keyClicks(host.content, QStringLiteral("abc"));
    QCOMPARE(count->text(), QStringLiteral("5"));
    QTest::keyClick(host.content, Qt::Key_Backspace);
    QCOMPARE(count->text(), QStringLiteral("4"));
    // What the window shows there, beside what a see-through plain label in its place shows.
    const auto looksLikePlainLabel = [&] {
        const QRect place = count->geometry();
        const QImage shown = host.window->grab(place).toImage();
        count->hide();
        QLabel plain(count->text(), host.window.get());
        plain.setTextFormat(Qt::PlainText);
        plain.setGeometry(place);
        plain.show();
        const bool same = shown == host.window->grab(place).toImage();
        count->show();
        return same;
    };
    QVERIFY(looksLikePlainLabel());
    // Moved over another part of the window's texture, with a new count: the background follows.
    count->move(count->pos() + QPoint(37, 5));
    QTest::keyClick(host.content, Qt::Key_X);
    QVERIFY(looksLikePlainLabel());
}

// A new count repaints the label from its first changed character on: what reached the screen (the
// window's backing store, not a fresh rendering) must be the label drawn whole, whatever the digits did.
void CountLabelTest::repaintsOnlyWhatChangedAndLeavesNothingStale()
{
    test::WritingHost host(true, {{QStringLiteral("第一章"), QStringLiteral("他说")}});
    QVERIFY(host.showAndFocus(host.content));
    auto *count = qobject_cast<CountLabel *>(host.countLabel);
    QVERIFY(count);
    const QRect place = count->geometry();
    const auto onScreen = [&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return host.window->screen()->grabWindow(host.window->winId(), place.x(), place.y(), place.width(), place.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnWhole = [&] { return host.window->grab(place).toImage().convertToFormat(QImage::Format_RGB32); };
    QCOMPARE(onScreen(), drawnWhole());

    // Each key: 3 to 12 (a digit more at 10), back to 9 (a digit fewer, the first one changed), up to
    // 11 (only the last one changed), then everything cut (one digit from two).
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
        QString count;
    };
    const QList<Step> steps{{Qt::Key_A, {}, 10, QStringLiteral("12")},
                            {Qt::Key_Backspace, {}, 3, QStringLiteral("9")},
                            {Qt::Key_X, {}, 2, QStringLiteral("11")},
                            {Qt::Key_A, Qt::ControlModifier, 1, QStringLiteral("11")},
                            {Qt::Key_Delete, {}, 1, QStringLiteral("0")}};
    for (const Step &step : steps) {
        for (int i = 0; i < step.times; ++i) {
            QTest::keyClick(host.content, step.key, step.modifiers);
            QCOMPARE(onScreen(), drawnWhole());
        }
        QCOMPARE(count->text(), step.count);
    }
}

QTEST_MAIN(CountLabelTest)
#include "test_count_label.moc"
