// The music page: the song list file, adding, showing and playing songs, and real MP3 playback.
#include "message_box_watcher.h"
#include "pages/mini_player.h"
#include "pages/elided_label.h"
#include "pages/music_page.h"
#include "platform/gui/font_fallback.h"
#include "platform/text_codec.h"
#include "main_window_host.h"
#include "shell/main_window.h"
#include "widgets/picture_button.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace aurvane;

namespace {

// The real main window on the music page, with the file dialog answered by the test.
struct Music : test::MainWindowHost {
    QListWidget *list = window->findChild<QListWidget *>(QStringLiteral("列表框1"));
    QLabel *label = window->findChild<QLabel *>(QStringLiteral("标签1"));
    MiniPlayer *player = window->findChild<MiniPlayer *>(QStringLiteral("播放器1"));
    QStringList answers;       // the dialog's next answers; an empty text cancels
    QStringList filtersAsked;

    Music()
        : MainWindowHost(QStringLiteral("图形按钮3"))
    {
        window->musicPage()->setFileChooser([this](QWidget *, const QString &filter) {
            filtersAsked.append(filter);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }

    void add(const QString &answer)
    {
        answers.append(answer);
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    }
    // The media framework's player behind the bar, made on first use.
    QMediaPlayer *mediaPlayer() const
    {
        player->mediaPlayer();
        return player->findChild<QMediaPlayer *>();
    }
    QByteArray songFile() const { return dir.read(QStringLiteral("目录/歌曲目录.gq")); }
    QStringList items() const { return test::itemTexts(list); }
    QPoint rowCentre(int row) const { return list->visualItemRect(list->item(row)).center(); }
};

} // namespace

class MusicPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installFontFallbacks(); }
    void controls();
    void cancelledDialogChangesNothing();
    void addedSongsAreListedAndStored();
    void longPathFitsTheLabel();
    void openCaptionFits();
    void songListKeepsForeignBytes();
    void unwritableSongListIsReported();
    void newestFirstOnLoad();
    void clickShowsDoubleClickPlays();
    void missingSongShowsErrorState();
    void playsRealMp3();
    void playerComesWithThePage();
};

void MusicPageTest::controls()
{
    Music m;
    auto *group = m.window->findChild<QGroupBox *>(QStringLiteral("分组框1"));
    QCOMPARE(group->title(), QStringLiteral("本地mp3播放"));
    QCOMPARE(group->geometry(), QRect(682, 8, 192, 456));
    QCOMPARE(m.label->geometry(), QRect(8, 42, 152, 24));
    QCOMPARE(m.player->geometry(), QRect(4, 77, 184, 48));
    QCOMPARE(m.list->geometry(), QRect(9, 132, 168, 316));
    auto *open = m.window->findChild<QToolButton *>(QStringLiteral("超级按钮1"));
    QCOMPARE(open->text(), QStringLiteral("打开"));
    QCOMPARE(open->geometry(), QRect(163, 41, 24, 24));
    auto *load = m.window->findChild<QPushButton *>(QStringLiteral("按钮1"));
    QCOMPARE(load->text(), QStringLiteral("读取列表"));
    QVERIFY(!load->isVisible());
    QCOMPARE(m.window->findChild<QWidget *>(QStringLiteral("超文本浏览框2"))->geometry(), QRect(8, 3, 653, 460));
}

void MusicPageTest::cancelledDialogChangesNothing()
{
    Music m;
    m.dir.write(QStringLiteral("目录/歌曲目录.gq"), "/old.mp3\r\n");
    m.add(QString());
    QCOMPARE(m.filtersAsked.size(), 1);
    QVERIFY(m.filtersAsked.first().startsWith(u"音乐文件（*.mp3）"));
    QVERIFY(m.filtersAsked.first().endsWith(u"(*.mp3)")); // the pattern the dialog filters by
    QVERIFY(m.label->text().isEmpty());
    QVERIFY(m.player->file().isEmpty());
    QCOMPARE(m.list->count(), 0);
    QCOMPARE(m.songFile(), QByteArray("/old.mp3\r\n"));
}

void MusicPageTest::addedSongsAreListedAndStored()
{
    Music m;
    const QString song = m.dir.file(QStringLiteral("歌 曲/第一首 & 二.mp3"));
    m.add(song);
    QCOMPARE(m.label->text(), song);
    QCOMPARE(m.player->file(), song);
    QCOMPARE(m.items(), QStringList{song});
    QCOMPARE(m.songFile(), encodeGb18030(song) + "\r\n");

    m.add(song); // the same file twice: two entries, two items
    m.add(QStringLiteral("/x/b.mp3"));
    QCOMPARE(m.items(), (QStringList{song, song, QStringLiteral("/x/b.mp3")}));
    QCOMPARE(m.songFile(), encodeGb18030(song) + "\r\n" + encodeGb18030(song) + "\r\n/x/b.mp3\r\n");

    // After the next reload the newest stands on top.
    m.clickPictureButton(QStringLiteral("图形按钮3"));
    QCOMPARE(m.items(), (QStringList{QStringLiteral("/x/b.mp3"), song, song}));
    QVERIFY(QDir(m.dir.file(QStringLiteral("目录"))).entryList(QDir::Files).size() == 1); // no temporary left
}

void MusicPageTest::longPathFitsTheLabel()
{
    // The label shows the start and the end of a long path with "…" between them and the whole path in
    // its tooltip; it still holds the whole path, which is what plays.
    Music m;
    const QString song = QStringLiteral("/home/作者/音乐/收藏的歌曲/二〇二五年/夜里写作时听的钢琴曲 第三首.mp3");
    m.add(song);
    QCOMPARE(m.label->text(), song);
    QCOMPARE(m.label->toolTip(), song);
    QCOMPARE(m.player->file(), song);
    auto *label = qobject_cast<ElidedLabel *>(m.label);
    QVERIFY(label);
    const QString shown = label->shownText();
    QVERIFY2(shown.startsWith(u"/home") && shown.endsWith(u"第三首.mp3") && shown.contains(u'…'), qPrintable(shown));
    QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->width());
    // A short one is shown whole; a song picked in the list is shown the same way.
    m.add(QStringLiteral("/x/b.mp3"));
    QCOMPARE(label->shownText(), QStringLiteral("/x/b.mp3"));
    QTest::mouseClick(m.list->viewport(), Qt::LeftButton, {}, m.rowCentre(0));
    QCOMPARE(m.label->text(), song);
    QCOMPARE(m.label->toolTip(), song);
    QVERIFY(label->shownText().contains(u'…'));
}

void MusicPageTest::openCaptionFits()
{
    // The caption is drawn inside the button's frame: it must fit there whole, with a pixel of air on
    // either side (a caption as wide as the inside runs into the frame and looks cut off).
    Music m;
    auto *open = m.window->findChild<QToolButton *>(QStringLiteral("超级按钮1"));
    const int frame = open->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, open);
    const QSize caption = open->fontMetrics().size(Qt::TextShowMnemonic, open->text());
    QVERIFY2(caption.width() + 2 <= open->width() - 2 * frame && caption.height() + 2 <= open->height() - 2 * frame,
             qPrintable(QStringLiteral("caption %1x%2 in %3x%4, frame %5")
                            .arg(caption.width()).arg(caption.height()).arg(open->width()).arg(open->height()).arg(frame)));
}

void MusicPageTest::songListKeepsForeignBytes()
{
    Music m;
    // A line that is not valid GB18030 and a lone LF: both survive byte for byte.
    const QByteArray before("\xd2\xf4\xc0\xd6.mp3\r\nbad\xff\xfe.mp3\r\nodd\nline\r\n");
    m.dir.write(QStringLiteral("目录/歌曲目录.gq"), before);
    m.add(QStringLiteral("/新.mp3"));
    QCOMPARE(m.songFile(), before + encodeGb18030(u"/新.mp3") + "\r\n");
}

void MusicPageTest::unwritableSongListIsReported()
{
    Music m;
    QVERIFY(QDir(m.dir.file(QStringLiteral("目录"))).removeRecursively());
    test::MessageBoxWatcher boxes;
    m.add(QStringLiteral("/music/a.mp3"));
    QVERIFY(boxes.waitForBoxes(1));
    QVERIFY2(boxes.texts().first().contains(u"歌曲目录.gq"), qPrintable(boxes.texts().first()));
    // The song still plays and stays listed until the next reload.
    QCOMPARE(m.player->file(), QStringLiteral("/music/a.mp3"));
    QCOMPARE(m.items(), QStringList{QStringLiteral("/music/a.mp3")});
    QVERIFY(!QFileInfo::exists(m.dir.file(QStringLiteral("目录"))));
}

void MusicPageTest::newestFirstOnLoad()
{
    Music m;
    QCOMPARE(m.list->count(), 0);
    m.dir.write(QStringLiteral("目录/歌曲目录.gq"), toDiskText(u"A\nB\nC\n"));
    m.clickPictureButton(QStringLiteral("图形按钮3"));
    QCOMPARE(m.items(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    QCOMPARE(m.list->currentRow(), -1);
    QVERIFY(m.label->text().isEmpty());
}

void MusicPageTest::clickShowsDoubleClickPlays()
{
    Music m;
    m.dir.write(QStringLiteral("目录/歌曲目录.gq"), toDiskText(u"/m/一.mp3\n/m/二.mp3\n"));
    m.clickPictureButton(QStringLiteral("图形按钮3"));

    QTest::mouseClick(m.list->viewport(), Qt::LeftButton, {}, m.rowCentre(1));
    QCOMPARE(m.label->text(), QStringLiteral("/m/一.mp3"));
    QVERIFY(m.player->file().isEmpty()); // shown, not played

    QTest::keyClick(m.list, Qt::Key_Up);
    QCOMPARE(m.label->text(), QStringLiteral("/m/二.mp3"));
    QVERIFY(m.player->file().isEmpty());

    // A double-click as the author makes it: the first click selects, the second plays.
    QTest::mouseClick(m.list->viewport(), Qt::LeftButton, {}, m.rowCentre(1));
    QVERIFY(m.player->file().isEmpty());
    QTest::mouseDClick(m.list->viewport(), Qt::LeftButton, {}, m.rowCentre(1));
    QCOMPARE(m.label->text(), QStringLiteral("/m/一.mp3"));
    QCOMPARE(m.player->file(), QStringLiteral("/m/一.mp3"));
}

void MusicPageTest::missingSongShowsErrorState()
{
    Music m;
    const QString gone = m.dir.file(QStringLiteral("不存在.mp3"));
    m.add(gone);
    QCOMPARE(m.label->text(), gone);
    QVERIFY(QTest::qWaitFor([&] { return m.player->statusText() == u"无法播放"; }, 10000));
    QVERIFY(m.mediaPlayer()->error() != QMediaPlayer::NoError);
    QVERIFY(m.window->isVisible()); // the program goes on
    QCOMPARE(m.items(), QStringList{gone});
}

void MusicPageTest::playsRealMp3()
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (launcher.isEmpty())
        QSKIP("gst-launch-1.0 is not installed (Debian package gstreamer1.0-tools): no MP3 can be made here");
    Music m;
    const QString song = m.dir.file(QStringLiteral("测试 音.mp3"));
    QProcess encoder;
    encoder.start(launcher, {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=260"),
                             QStringLiteral("!"), QStringLiteral("audioconvert"), QStringLiteral("!"),
                             QStringLiteral("lamemp3enc"), QStringLiteral("!"), QStringLiteral("xingmux"),
                             QStringLiteral("!"), QStringLiteral("filesink"),
                             QStringLiteral("location=") + song});
    QVERIFY(encoder.waitForFinished(30000));
    if (encoder.exitCode() != 0 || QFileInfo(song).size() == 0)
        QSKIP("no MP3 encoder (GStreamer lamemp3enc and xingmux) is available to make a test song");

    m.add(song);
    QMediaPlayer *player = m.mediaPlayer();
    QVERIFY(QTest::qWaitFor([&] { return player->position() > 400; }, 20000));
    QCOMPARE(player->error(), QMediaPlayer::NoError);
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QVERIFY(QTest::qWaitFor([&] { return player->duration() > 5500; }, 5000)); // about six seconds

    QVERIFY(QTest::qWaitFor([&] { return m.player->statusText().endsWith(u"/0:06"); }, 5000));

    // The bar's stop button stops it.
    const QList<QToolButton *> buttons = m.player->findChildren<QToolButton *>();
    QToolButton *stop = *std::find_if(buttons.begin(), buttons.end(), [](auto *b) { return b->toolTip() == u"停止"; });
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return player->playbackState() == QMediaPlayer::StoppedState; }, 5000));
}

void MusicPageTest::playerComesWithThePage()
{
    // Until the music page is first shown, no media player exists (and no media framework is loaded).
    test::MainWindowHost host;
    QVERIFY(!host.window->findChild<QMediaPlayer *>());
    host.clickPictureButton(QStringLiteral("图形按钮3"));
    QVERIFY(host.window->findChild<QMediaPlayer *>());
    QCOMPARE(host.window->findChild<MiniPlayer *>(QStringLiteral("播放器1"))->statusText(), QStringLiteral("0:00/0:00"));
}

QTEST_MAIN(MusicPageTest)
#include "test_music_page.moc"
