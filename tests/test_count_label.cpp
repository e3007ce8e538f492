// The live count's label and today's figure draw their characters from pictures made once: they must
// look as plain text drawn with the same font and colours does, and follow the count as the author types.
#include "widgets/count_label.h"
#include "widgets/today_progress.h"
#include "writing_host.h"

#include <QLabel>
#include <QPainter>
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
// Today's figure as drawText() lays it out: the line, the mark after it, the bar under it.
QImage drawnFigure(const TodayProgress &like, const QString &mark, QColor markColour, int fill, QColor fillColour)
{
    QImage image(like.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(like.font());
    const int textHeight = like.height() - 3 - 2;
    QRect used;
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, like.width(), textHeight), Qt::AlignLeft | Qt::AlignVCenter, like.text(), &used);
    if (!mark.isEmpty()) {
        painter.setPen(markColour);
        painter.drawText(QRect(used.right() + 5, 0, like.width(), textHeight), Qt::AlignLeft | Qt::AlignVCenter, mark);
    }
    painter.fillRect(QRect(0, like.height() - 3, 130, 3), QColor(0, 0, 0, 40));
    painter.fillRect(QRect(0, like.height() - 3, fill, 3), fillColour);
    return image;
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
    void todaysFigureLooksAsDrawnText_data();
    void todaysFigureLooksAsDrawnText();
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

void CountLabelTest::todaysFigureLooksAsDrawnText_data()
{
    QTest::addColumn<qint64>("net");
    QTest::addColumn<qint64>("goal");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("fill");
    QTest::newRow("none yet") << qint64(0) << qint64(4000) << QString() << 0;
    QTest::newRow("on the way") << qint64(2345) << qint64(4000) << QString() << 76;
    QTest::newRow("fewer than at the start") << qint64(-12) << qint64(4000) << QString() << 0;
    QTest::newRow("goal met") << qint64(4100) << qint64(4000) << QStringLiteral("✓ 达成") << 130;
}

// On white, so that the comparison sees the text itself; after other figures first, so that pictures
// made for one figure serve the next.
void CountLabelTest::todaysFigureLooksAsDrawnText()
{
    QFETCH(qint64, net);
    QFETCH(qint64, goal);
    QFETCH(QString, mark);
    QFETCH(int, fill);
    QWidget paper;
    QPalette white = paper.palette();
    white.setColor(QPalette::Window, Qt::white);
    paper.setPalette(white);
    paper.setAutoFillBackground(true);
    paper.resize(300, 40);
    auto *figure = new TodayProgress(&paper);
    figure->setGeometry(0, 0, 260, 24);
    for (qint64 earlier : {qint64(1), qint64(987), net + 1}) {
        figure->setFigures(earlier, goal);
        figure->grab();
    }
    figure->setFigures(net, goal);
    const QImage shown = figure->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, drawnFigure(*figure, mark, QColor(20, 130, 40), fill, mark.isEmpty() ? QColor(200, 90, 20) : QColor(20, 130, 40)));
}

QTEST_MAIN(CountLabelTest)
#include "test_count_label.moc"
