/*
 * Sets an online player page beside a local player whose songs are kept, one path to a line, in
 * the song list file. A newly chosen file is shown, played and listed, then appended to that file;
 * selecting a row only shows its path, and a double click also plays it. The constructor leaves
 * the list empty: stored songs appear once loadSongList() runs.
 */
#include "pages/music_page.h"

#include "pages/browser_view.h"
#include "pages/elided_label.h"
#include "pages/mini_player.h"
#include "pages/newest_first_list.h"
#include "pages/web_addresses.h"
#include "platform/file_io.h"
#include "platform/gui/message_box.h"
#include "platform/text_codec.h"
#include "storage/data_paths.h"
#include "storage/file_copy.h"
#include "widgets/pixel_font.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace aurvane {

MusicPage::MusicPage(QWidget *parent)
    : QWidget(parent)
    , m_chooseFile([](QWidget *dialogParent, const QString &filter) {
        // The description alone is shown; the pattern rides in the ASCII parentheses Qt reads.
        return QFileDialog::getOpenFileName(dialogParent, {}, {}, filter, nullptr, QFileDialog::HideNameFilterDetails);
    })
    , m_browser(new BrowserView(addresses::musicPlayer(), this))
    , m_load(new QPushButton(QStringLiteral("读取列表"), this))
    , m_group(new QGroupBox(QStringLiteral("本地mp3播放"), this))
    , m_open(new QToolButton(m_group))
    , m_current(new ElidedLabel(m_group))
    , m_player(new MiniPlayer(m_group))
    , m_list(new QListWidget(m_group))
{
    m_browser->setObjectName(QStringLiteral("超文本浏览框2"));
    m_browser->setGeometry(8, 3, 653, 460);

    m_load->setObjectName(QStringLiteral("按钮1"));
    m_load->setGeometry(666, 208, 24, 88);
    m_load->hide();

    m_group->setObjectName(QStringLiteral("分组框1"));
    m_group->setGeometry(682, 8, 192, 456);

    m_open->setObjectName(QStringLiteral("超级按钮1"));
    m_open->setText(QStringLiteral("打开"));
    m_open->setGeometry(163, 41, 24, 24);
    // Two characters in a 24-pixel button, inside its 2-pixel frame: 10 pixels each fit whole.
    m_open->setFont(pixelFont(10));

    m_current->setObjectName(QStringLiteral("标签1"));
    m_current->setGeometry(8, 42, 152, 24);
    m_current->setTextFormat(Qt::PlainText);

    m_player->setObjectName(QStringLiteral("播放器1"));
    m_player->setGeometry(4, 77, 184, 48);

    m_list->setObjectName(QStringLiteral("列表框1"));
    m_list->setGeometry(9, 132, 168, 316);

    connect(m_load, &QPushButton::clicked, this, &MusicPage::loadSongList);
    connect(m_open, &QToolButton::clicked, this, &MusicPage::addSong);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when no item is current; the label then keeps the path it had.
        if (row >= 0)
            showSong();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &MusicPage::playSong);
}

QString MusicPage::fileFilter()
{
    return QStringLiteral("音乐文件（*.mp3） (*.mp3)");
}

void MusicPage::loadSongList()
{
    fillNewestFirst(m_list, paths::songList());
}

void MusicPage::addSong()
{
    const QString path = m_chooseFile(window(), fileFilter());
    if (path.isEmpty())
        return;
    // Showing, playing and listing come before the file is touched, so a failed read or write
    // costs only the remembering, as notListed tells the user.
    m_current->setText(path);
    m_current->setToolTip(path);
    m_player->setFile(path);
    m_list->addItem(path);

    // Append to the bytes on disk as they are, so lines written by other hands survive unchanged; a list
    // that exists but cannot be read is left alone rather than replaced by the new line.
    const QString notListed = QStringLiteral("\n这首歌可以播放，但不会记入歌曲目录。");
    const Result<QByteArray> existing = readFileChecked(paths::songList());
    if (!existing) {
        showMessage(this, existing.message() + notListed, MessageStyle::Exclamation);
        return;
    }
    // The old bytes go back with the new line behind them: "A\r\n" and path B give "A\r\nB\r\n",
    // which loadSongList() lists as B, then A. The closing CR LF matters, since that reader splits
    // at it.
    const Result<> written = writeFileAtomically(paths::songList(), existing.value() + encodeGb18030(path) + "\r\n");
    if (!written)
        showMessage(this, written.message() + notListed, MessageStyle::Exclamation);
}

void MusicPage::showSong()
{
    const QString path = currentItemText(m_list);
    m_current->setText(path);
    m_current->setToolTip(path);
}

void MusicPage::playSong()
{
    // Double-clicking the row that is already current raises no currentRowChanged, and addSong()
    // may have changed the label since, so it is set again here.
    showSong();
    // setFile() stops the player before it plays, so double-clicking the song now playing starts
    // it over.
    m_player->setFile(currentItemText(m_list));
}

} // namespace aurvane
