/*
 * Shows a chapter's stored versions and the deleted chapters as two lists, and turns a confirmed
 * choice into a signal that carries the text to restore. The constructor builds both tabs before
 * it fills them, because filling selects the first row and the selection at once drives the
 * previews. Each row carries the id of its stored entry, and the handlers read the text through
 * TimeMachine by that id when they need it. Restoring reads the text again, asks for confirmation,
 * emits the signal and then closes the window.
 */
#include "writer/history_window.h"

#include "platform/gui/message_box.h"
#include "storage/text_diff.h"
#include "storage/time_machine.h"
#include "widgets/unnamed_item_delegate.h"
#include "writer/backup_browser.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace aurvane {
namespace {
// Role under which both lists keep the stored entry's id; the recycle bin also keeps the chapter's
// name in the role after it.
constexpr int kIdRole = Qt::UserRole;

QString when(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QPlainTextEdit *readOnlyText(QWidget *parent, const QString &name)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus); // the keyboard path stays on the list
    return edit;
}
} // namespace

// currentText is kept as it was when the window opened, and nothing here refreshes it, so each
// comparison is made against that state.
HistoryWindow::HistoryWindow(TimeMachine *machine, qint64 recno, const QString &currentText, QWidget *parent)
    : QDialog(parent)
    , m_machine(machine)
    , m_recno(recno)
    , m_currentText(currentText)
{
    setObjectName(QStringLiteral("历史版本"));
    setWindowTitle(QStringLiteral("历史版本"));
    setWindowModality(Qt::WindowModal);
    // Closing also deletes the window, so it has to be created with new, and nothing may use it
    // once the event loop has run after close().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 620);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("标签页"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->addTab(buildVersionsTab(), QStringLiteral("本章历史"));
    m_tabs->addTab(buildRecycleTab(), QStringLiteral("回收站"));
    // Connected only after both pages are in, so the index change caused by adding the first tab
    // does not reach focusCurrentList().
    connect(m_tabs, &QTabWidget::currentChanged, this, &HistoryWindow::focusCurrentList);

    auto *backups = new QPushButton(QStringLiteral("打开备份…"), this);
    backups->setObjectName(QStringLiteral("打开备份"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them; here Enter belongs to the list and means restore.
    backups->setAutoDefault(false);
    backups->setFocusPolicy(Qt::ClickFocus);
    connect(backups, &QPushButton::clicked, this, &HistoryWindow::openBackups);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("↑↓ 选择   Enter 恢复   Ctrl+Tab 切换   Esc 关闭"), this), 1);
    bottom->addWidget(backups);
    layout->addLayout(bottom);

    // Ctrl+Tab switches tabs wherever the focus is inside the window.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, &HistoryWindow::switchTab);
    // Qt reports Tab with Shift held as Key_Backtab, hence the different key. Both shortcuts can
    // share switchTab(), since with two tabs a step forward and a step back end on the same one.
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    connect(previous, &QShortcut::activated, this, &HistoryWindow::switchTab);

    fillVersions();
    fillRecycleBin();
    focusCurrentList();
}

QWidget *HistoryWindow::buildVersionsTab()
{
    auto *page = new QWidget(this);
    m_versions = new QListWidget(page);
    m_versions->setObjectName(QStringLiteral("版本列表"));
    m_versions->setUniformItemSizes(true);
    // Lets eventFilter() see Enter before the list handles the key itself.
    m_versions->installEventFilter(this);
    connect(m_versions, &QListWidget::currentRowChanged, this, &HistoryWindow::showVersion);

    m_versionTitle = new QLabel(page);
    m_versionPreview = readOnlyText(page, QStringLiteral("版本预览"));
    m_comparison = new QTextEdit(page);
    m_comparison->setObjectName(QStringLiteral("比较"));
    m_comparison->setReadOnly(true);
    m_comparison->setFocusPolicy(Qt::ClickFocus);

    m_restoreVersion = new QPushButton(QStringLiteral("恢复此版本"), page);
    m_restoreVersion->setObjectName(QStringLiteral("恢复此版本"));
    m_restoreVersion->setAutoDefault(false);
    connect(m_restoreVersion, &QPushButton::clicked, this, &HistoryWindow::restoreVersion);
    m_copy = new QPushButton(QStringLiteral("复制"), page);
    m_copy->setObjectName(QStringLiteral("复制"));
    m_copy->setAutoDefault(false);
    connect(m_copy, &QPushButton::clicked, this, &HistoryWindow::copyVersion);

    auto *right = new QVBoxLayout;
    right->addWidget(m_versionTitle);
    right->addWidget(m_versionPreview, 1);
    right->addWidget(new QLabel(QStringLiteral("与当前内容比较（绿底为当前新增，红色删除线为当前已没有）："), page));
    right->addWidget(m_comparison, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restoreVersion);
    buttons->addWidget(m_copy);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_versions, 2);
    layout->addLayout(right, 3);
    return page;
}

QWidget *HistoryWindow::buildRecycleTab()
{
    auto *page = new QWidget(this);
    m_recycled = new QListWidget(page);
    m_recycled->setObjectName(QStringLiteral("回收站列表"));
    m_recycled->setUniformItemSizes(true);
    m_recycled->installEventFilter(this);
    connect(m_recycled, &QListWidget::currentRowChanged, this, &HistoryWindow::showRecycled);
    m_recycledPreview = readOnlyText(page, QStringLiteral("回收站预览"));
    m_restoreRecycled = new QPushButton(QStringLiteral("恢复"), page);
    m_restoreRecycled->setObjectName(QStringLiteral("恢复"));
    m_restoreRecycled->setAutoDefault(false);
    connect(m_restoreRecycled, &QPushButton::clicked, this, &HistoryWindow::restoreRecycled);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("删除的章节保留 30 天；恢复后作为新章节加在列表末尾。"), page));
    right->addWidget(m_recycledPreview, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_restoreRecycled);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(m_recycled, 2);
    layout->addLayout(right, 3);
    return page;
}

void HistoryWindow::fillVersions()
{
    const QList<VersionInfo> versions = m_machine->versions().versions(m_recno);
    QStringList rows;
    rows.reserve(versions.size());
    for (const VersionInfo &version : versions) {
        // The double space after the time is relied on elsewhere: restoreVersion() cuts the row
        // text at the first one to name the version in its question. The time itself contains only
        // a single space.
        rows.append(QStringLiteral("%1  %2字  +%3 / −%4  %5")
                        .arg(when(version.taken))
                        .arg(version.chars)
                        .arg(version.added)
                        .arg(version.removed)
                        .arg(versionReasonText(version.reason)));
    }
    m_versions->addItems(rows);
    // Ids are matched to rows by index, which holds because the list is unsorted and was empty
    // before addItems().
    for (int i = 0; i < versions.size(); ++i)
        m_versions->item(i)->setData(kIdRole, versions[i].id);
    if (versions.isEmpty())
        m_versionTitle->setText(QStringLiteral("本章还没有历史版本。"));
    m_restoreVersion->setEnabled(!versions.isEmpty());
    m_copy->setEnabled(!versions.isEmpty());
    // Selecting the row runs showVersion(), which looks up the id, so this has to come after the
    // ids are set.
    if (!versions.isEmpty())
        m_versions->setCurrentRow(0);
}

void HistoryWindow::fillRecycleBin()
{
    const QList<RecycledChapter> entries = m_machine->recycleBin().entries();
    for (const RecycledChapter &entry : entries) {
        auto *item = new QListWidgetItem(QStringLiteral("%1  %2  %3字  原第%4章")
                                             .arg(when(entry.deletedAt), entry.name.isEmpty() ? UnnamedItemDelegate::placeholder() : entry.name)
                                             .arg(entry.chars)
                                             .arg(entry.position),
                                         m_recycled);
        item->setData(kIdRole, entry.id);
        // The stored name is kept apart from the row text: an unnamed chapter shows a placeholder
        // in the list but is restored with its empty name.
        item->setData(Qt::UserRole + 1, entry.name);
    }
    m_restoreRecycled->setEnabled(!entries.isEmpty());
    if (!entries.isEmpty())
        m_recycled->setCurrentRow(0);
}

void HistoryWindow::showVersion()
{
    const QListWidgetItem *item = m_versions->currentItem();
    if (!item)
        return;
    // A failed read puts its reason into the preview, so the row stays selectable and the author
    // sees why there is no text.
    const Result<QString> text = m_machine->versions().read(item->data(kIdRole).toLongLong());
    m_versionPreview->setPlainText(text ? text.value() : QStringLiteral("（这个版本无法读取：%1）").arg(text.message()));
    m_versionTitle->setText(item->text());
    // The comparison can take a moment on a long chapter: after the window has painted.
    m_comparison->clear();
    QTimer::singleShot(0, this, &HistoryWindow::showComparison);
}

// Looks up the current row when it runs instead of being handed a version, so a call queued for a
// row the author has already left works on the row selected now.
void HistoryWindow::showComparison()
{
    const QListWidgetItem *item = m_versions->currentItem();
    if (!item || item->data(kIdRole).toLongLong() == m_comparedVersion)
        return;
    m_comparedVersion = item->data(kIdRole).toLongLong();
    const QString version = m_machine->versions().text(m_comparedVersion);
    QTextCharFormat plain;
    QTextCharFormat added;
    added.setBackground(QColor(0xc8, 0xf0, 0xc8));
    QTextCharFormat removed;
    removed.setForeground(QColor(0xc0, 0x20, 0x20));
    removed.setFontStrikeOut(true);
    m_comparison->clear();
    QTextCursor cursor(m_comparison->document());
    // The edit block joins all insertions into one document change, so the view is not updated
    // separately for each piece.
    cursor.beginEditBlock();
    // The stored version is the old side and the chapter's text the new one: words written since
    // that version come out as Added, on green, and words cut since then as Removed, in
    // struck-through red.
    for (const DiffPiece &piece : diffTexts(version, m_currentText)) {
        const QTextCharFormat &format =
            piece.kind == DiffPiece::Added ? added : piece.kind == DiffPiece::Removed ? removed : plain;
        cursor.insertText(piece.text, format);
    }
    cursor.endEditBlock();
    // The view's own cursor is pushed along by the inserted text, so it is moved back to bring the
    // beginning into view.
    m_comparison->moveCursor(QTextCursor::Start);
}

void HistoryWindow::showRecycled()
{
    const QListWidgetItem *item = m_recycled->currentItem();
    if (!item)
        return;
    // The flag tells an unreadable entry from a chapter that is simply empty; the text alone could
    // not show the difference.
    bool ok = false;
    const QString text = m_machine->recycleBin().text(item->data(kIdRole).toLongLong(), &ok);
    m_recycledPreview->setPlainText(ok ? text : QStringLiteral("（这个章节无法读取）"));
}

void HistoryWindow::restoreVersion()
{
    const QListWidgetItem *item = m_versions->currentItem();
    if (!item)
        return;
    // Uses the read that reports failure, because the result is to replace the chapter: on an
    // error the window stays open and no request goes out.
    const Result<QString> version = m_machine->versions().read(item->data(kIdRole).toLongLong());
    if (!version) {
        showMessage(this, QStringLiteral("这个版本无法读取，没有恢复。\n%1").arg(version.message()), MessageStyle::Exclamation,
                    QStringLiteral("历史版本"));
        return;
    }
    const QString &text = version.value();
    if (!showMessage(this,
                     QStringLiteral("用 %1 的版本替换本章当前的内容吗？\n当前内容会先存为一个版本，可以再恢复回来。")
                         .arg(item->text().section(QStringLiteral("  "), 0, 0)),
                     MessageStyle::ConfirmExclamation, QStringLiteral("恢复此版本")))
        return;
    // The request is sent before close(), as closing ends the window's life. Declining the
    // question above returns earlier and leaves the window open.
    Q_EMIT versionRestoreRequested(text);
    close();
}

void HistoryWindow::restoreRecycled()
{
    const QListWidgetItem *item = m_recycled->currentItem();
    if (!item)
        return;
    const qint64 entry = item->data(kIdRole).toLongLong();
    bool ok = false;
    const QString text = m_machine->recycleBin().text(entry, &ok);
    if (!ok) {
        showMessage(this, QStringLiteral("这个章节无法读取，没有恢复。"), MessageStyle::Exclamation, QStringLiteral("回收站"));
        return;
    }
    const QString name = item->data(Qt::UserRole + 1).toString();
    if (!showMessage(this, QStringLiteral("恢复“%1”吗？它会作为新章节加在章节列表的末尾。")
                                   .arg(name.isEmpty() ? UnnamedItemDelegate::placeholder() : name),
                     MessageStyle::ConfirmExclamation, QStringLiteral("恢复")))
        return;
    // Nothing is removed from the bin here; the entry id goes with the signal so the receiver
    // knows which entry the text came from.
    Q_EMIT chapterRestoreRequested(name, text, entry);
    close();
}

// Takes the text from the store and not from the preview, which may be showing the notice about an
// unreadable version.
void HistoryWindow::copyVersion()
{
    if (const QListWidgetItem *item = m_versions->currentItem())
        QApplication::clipboard()->setText(m_machine->versions().text(item->data(kIdRole).toLongLong()));
}

void HistoryWindow::switchTab()
{
    // The remainder wraps the index: from tab 0 it gives 1, and from tab 1 it gives 2 % 2 = 0.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
}

void HistoryWindow::focusCurrentList()
{
    // Index 0 stands for the versions page, so this depends on the order in which the constructor
    // adds the tabs.
    QListWidget *list = m_tabs->currentIndex() == 0 ? m_versions : m_recycled;
    list->setFocus(Qt::OtherFocusReason);
    if (list->currentRow() < 0 && list->count() > 0)
        list->setCurrentRow(0);
}

void HistoryWindow::openBackups()
{
    auto *browser = new BackupBrowser(this);
    // Passes the chapter on with entry 0, as it does not come from the bin. The browser is a child
    // of this window and still emitting when close() runs; that works because deletion on close is
    // deferred to the event loop.
    connect(browser, &BackupBrowser::chapterRestoreRequested, this, [this](const QString &name, const QString &text) {
        Q_EMIT chapterRestoreRequested(name, text, 0);
        close();
    });
    browser->open();
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_versions || watched == m_recycled) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main Enter key and Key_Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_versions)
                restoreVersion();
            else
                restoreRecycled();
            // Ends the key press here, so neither the list nor the dialog acts on the same Enter
            // again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace aurvane
