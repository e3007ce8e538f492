/*
 * Lets the user look through the chapters in database backups and ask for one back. The combo box
 * picks a backup, whose chapters loadSet() reads whole into m_loaded; list row n stands for
 * m_loaded[n], which showChapter() and restoreChapter() rely on. Nothing is written here: a
 * restore, by button or by Enter in the list, asks first and then leaves as a signal carrying name
 * and text.
 */
#include "writer/backup_browser.h"

#include "platform/gui/message_box.h"
#include "storage/database_backup.h"
#include "widgets/unnamed_item_delegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace aurvane {

BackupBrowser::BackupBrowser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("备份"));
    setWindowTitle(QStringLiteral("备份"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(860, 560);

    m_sets = new QComboBox(this);
    m_sets->setObjectName(QStringLiteral("备份列表"));
    // The item's data holds the path that loadSet() reads; a set without a chapter file has
    // nothing to list and is left out.
    for (const BackupSet &set : listDatabaseBackups()) {
        if (!set.chapterFile.isEmpty())
            m_sets->addItem(set.key, set.chapterFile);
    }
    m_chapters = new QListWidget(this);
    m_chapters->setObjectName(QStringLiteral("备份章节"));
    m_chapters->installEventFilter(this);
    m_chapters->setItemDelegate(new UnnamedItemDelegate(m_chapters));
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("备份预览"));
    m_preview->setReadOnly(true);
    m_restore = new QPushButton(QStringLiteral("恢复此章"), this);
    m_restore->setObjectName(QStringLiteral("恢复此章"));
    // Otherwise a push button in a dialog can become the default one and be clicked by Enter
    // pressed elsewhere.
    m_restore->setAutoDefault(false);

    connect(m_sets, &QComboBox::currentIndexChanged, this, &BackupBrowser::loadSet);
    connect(m_chapters, &QListWidget::currentRowChanged, this, &BackupBrowser::showChapter);
    connect(m_restore, &QPushButton::clicked, this, &BackupBrowser::restoreChapter);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("备份（只读）："), this));
    top->addWidget(m_sets, 1);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_chapters, 2);
    middle->addWidget(m_preview, 3);
    layout->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("恢复的章节作为新章节加在章节列表的末尾；备份本身不会改变。"), this), 1);
    bottom->addWidget(m_restore);
    layout->addLayout(bottom);

    if (m_sets->count() == 0)
        m_preview->setPlainText(QStringLiteral("“小说数据备份”中还没有数据库备份。"));
    // The combo box took its first entry before the signals were connected, so the first load is
    // made by hand. With no backups the index is -1 and loadSet() returns early, leaving the
    // notice in the preview.
    loadSet(m_sets->currentIndex());
    m_chapters->setFocus();
}

void BackupBrowser::loadSet(int index)
{
    m_chapters->clear();
    m_loaded.clear();
    m_restore->setEnabled(false);
    if (index < 0)
        return;
    const Result<QList<BackedUpChapter>> read = readBackupChapters(m_sets->itemData(index).toString());
    if (!read) {
        m_preview->setPlainText(read.message());
        return;
    }
    m_loaded = read.value();
    for (const BackedUpChapter &chapter : std::as_const(m_loaded))
        m_chapters->addItem(chapter.name);
    m_restore->setEnabled(!m_loaded.isEmpty());
    // Making row 0 current fires currentRowChanged, which fills the preview; m_loaded has to be
    // set by then.
    if (!m_loaded.isEmpty())
        m_chapters->setCurrentRow(0);
}

void BackupBrowser::showChapter()
{
    const int row = m_chapters->currentRow();
    if (row >= 0 && row < m_loaded.size())
        m_preview->setPlainText(m_loaded.at(row).text);
}

void BackupBrowser::restoreChapter()
{
    const int row = m_chapters->currentRow();
    if (row < 0 || row >= m_loaded.size())
        return;
    const BackedUpChapter chapter = m_loaded.at(row);
    if (!showMessage(this, QStringLiteral("把备份中的“%1”作为新章节加在章节列表的末尾吗？")
                                   .arg(chapter.name.isEmpty() ? UnnamedItemDelegate::placeholder() : chapter.name),
                     MessageStyle::ConfirmExclamation, QStringLiteral("恢复此章")))
        return;
    // Emitted before close(), since WA_DeleteOnClose has the window deleted once it closes.
    Q_EMIT chapterRestoreRequested(chapter.name, chapter.text);
    close();
}

bool BackupBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chapters && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            restoreChapter();
            // Consumed here, so the key does not also reach the list or the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace aurvane
