#include "writer/writing_window.h"

#include "platform/end_program.h"
#include "platform/gui/message_box.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/daily_care.h"
#include "storage/time_machine.h"
#include "widgets/bundled_assets.h"
#include "writer/auto_save_timer.h"
#include "writer/chapter_text_edit.h"
#include "writer/publish/publish_tools.h"
#include "writer/day_recorder.h"
#include "writer/disk_text_mirror.h"
#include "writer/splitter_bar.h"
#include "writer/write_failure_notice.h"
#include "writer/writing_day_figures.h"
#include "writer/version_keeper.h"
#include "writer/writing_aids.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace aurvane {
namespace {
// `时钟1`: the chapter record follows the text at most this far behind (what a crash can cost).
constexpr int kChapterUpdatePeriodMs = 100;

void place(QWidget *widget, const Box &box)
{
    // A rule may give a negative size; the widget then shows as zero-sized.
    widget->setGeometry(box.left, box.top, qMax(0, box.width), qMax(0, box.height));
}

QFont songFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

WritingWindow::WritingWindow(ChapterBook *book, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_book(book)
    , m_layout(storedWriterLayout())
{
    setObjectName(QStringLiteral("码字窗口"));
    setWindowTitle(QStringLiteral("码字窗口"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setGeometry(50, 50, 800, 400);

    applyGoldenTexture(this);

    buildControls();
    applyLayout();
}

void WritingWindow::buildControls()
{
    // Created bottom-most first: a control made later lies above the ones made before it.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("列表框"));
    m_list->setFont(songFont(15, false));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every item is a one-line name in one font: one measured item sizes them all, instead of a text
    // layout per chapter when the list of a long novel is first shown.
    m_list->setUniformItemSizes(true);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { selectChapter(); });

    m_newButton = new QPushButton(QStringLiteral("新增"), this);
    m_newButton->setObjectName(QStringLiteral("新增章节"));
    m_newButton->setGeometry(6, 62, 34, 24);
    connect(m_newButton, &QPushButton::clicked, this, &WritingWindow::newChapter);

    m_deleteButton = new QPushButton(QStringLiteral("删除"), this);
    m_deleteButton->setObjectName(QStringLiteral("删除选中"));
    m_deleteButton->setGeometry(43, 62, 40, 24);
    connect(m_deleteButton, &QPushButton::clicked, this, &WritingWindow::deleteChapter);

    m_content = new ChapterTextEdit(this);
    m_content->setObjectName(QStringLiteral("内容"));
    m_content->setFont(songFont(16, true));
    m_content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content->setTabChangesFocus(false);
    QPalette paper = m_content->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    m_content->setPalette(paper);
    m_text = DiskTextMirror::of(m_content);
    connect(m_text, &DiskTextMirror::changed, this, &WritingWindow::onTextChanged);

    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("时钟1"));
    m_updateTimer->setInterval(kChapterUpdatePeriodMs);
    connect(m_updateTimer, &QTimer::timeout, this, &WritingWindow::onUpdateTick);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("名称"));
    connect(m_name, &QLineEdit::textChanged, this, [this] { m_nameDirty = true; });

    m_splitter = new SplitterBar(this);
    m_splitter->setObjectName(QStringLiteral("分隔条1"));
    connect(m_splitter, &SplitterBar::positionProposed, this, &WritingWindow::onSplitterProposed);

    m_countLabel = new QLabel(QStringLiteral("0"), this);
    m_countLabel->setObjectName(QStringLiteral("透明标签2"));
    m_countLabel->setGeometry(615, 12, 73, 16);
    // A fixed size: a new count (every keystroke) then asks the window for no layout pass.
    m_countLabel->setFixedSize(73, 16);
    // Digits only: no test for rich text at every keystroke.
    m_countLabel->setTextFormat(Qt::PlainText);

    auto *countCaption = new QLabel(QStringLiteral("本章字数："), this);
    countCaption->setObjectName(QStringLiteral("透明标签1"));
    countCaption->setGeometry(560, 12, 56, 16);
    // Its last pixel column lies under the count: masked off, a new count (every keystroke) does not
    // repaint the caption with it. The column is blank space after the colon.
    countCaption->setMask(QRegion(0, 0, 55, 16));

    // Over the count area: tells the author when the chapter or the auto-save cannot be written.
    m_writeNotice = new WriteFailureNotice(this, countCaption->pos());

    auto *keyHelp = new QLabel(QStringLiteral("ESC关闭窗口   F10本章完成   F11章节目录查看  F12字数详细统计"), this);
    keyHelp->setObjectName(QStringLiteral("透明标签3"));
    keyHelp->setGeometry(8, 4, 472, 24);

    auto *saveButton = new QPushButton(QStringLiteral("自动保存"), this);
    saveButton->setObjectName(QStringLiteral("自动保存"));
    saveButton->setGeometry(392, 6, 80, 24);
    saveButton->hide();
    connect(saveButton, &QPushButton::clicked, this, &WritingWindow::updateChapter);

    // Keys, menu, chapter completion, counts and auto-save; created last, so its group lies on top.
    auto *aids = new WritingAids(this, m_content, m_name, m_countLabel);
    connect(aids, &WritingAids::wideListRequested, this, &WritingWindow::applyWideList);
    connect(aids, &WritingAids::hideRequested, this, &WritingWindow::leaveForMainWindow);
    connect(aids->autoSave(), &AutoSaveTimer::saved, m_writeNotice, [this](bool ok, const QString &message) {
        if (ok)
            m_writeNotice->setSucceeded(WriteFailureNotice::Write::AutoSave);
        else
            m_writeNotice->setFailed(WriteFailureNotice::Write::AutoSave, paths::autoSaveFile(),
                                     2 * m_content->document()->characterCount(), message);
    });
    connect(aids, &WritingAids::historyRequested, this, &WritingWindow::openHistory);
    m_tools = aids->tools();
    m_publish = new PublishTools(this);
    connect(aids, &WritingAids::aboutToConvertToHalfWidth, this, [this] {
        if (m_keeper)
            m_keeper->takeBeforeReplacing(VersionReason::BeforeHalfWidth);
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &WritingWindow::showChapterMenu);
    m_content->setFocus(); // the author starts typing into the chapter at once
    m_updateTimer->start();
}

WritingWindow::~WritingWindow() = default;

void WritingWindow::finishWriting()
{
    m_updateTimer->stop(); // the daily figures tick with it
    // The last typing of the chapter being left, its version, then the deleted chapters go for good.
    if (m_book && m_book->isOpen()) {
        updateChapter();
        takeVersion(VersionReason::LeftChapter);
        m_book->compact();
    }
    if (m_days) {
        m_days->tick(); // the figures of that last typing
        // The chapter on screen joins the others: a window opened again ("开始码字") on the same
        // figures shows it as a chapter of the novel, not as one that came from nothing.
        m_days->chapterLeaving();
    }
    m_book = nullptr;
    m_days = nullptr;
}

bool WritingWindow::loadChapters()
{
    if (m_machine)
        reconcileChapterIdentities(*m_book, *m_machine);
    const QStringList names = m_book->fill();
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        m_list->addItems(names);
        if (!names.isEmpty())
            m_list->setCurrentRow(0);
    }
    if (!carryOnIfFound(m_book->select(m_list->currentRow())))
        return false;
    showSelectedChapter();
    return true;
}

bool WritingWindow::carryOnIfFound(bool found)
{
    if (found)
        return true;
    showMessage(this, QStringLiteral("系统数据库指针跳转错误"), MessageStyle::Exclamation, QStringLiteral("错误"));
    m_updateTimer->stop(); // no chapter is selected now; nothing may be written any more
    m_book = nullptr;
    endProgram(1);
    return false;
}

void WritingWindow::setDayRecorder(DayRecorder *recorder)
{
    m_days = recorder;
    new WritingDayFigures(this, static_cast<ChapterTextEdit *>(m_content), m_updateTimer,
                          findChild<QMenuBar *>(QStringLiteral("菜单")), recorder);
}

void WritingWindow::showSelectedChapter()
{
    const Chapter chapter = m_book->selected();
    if (m_days)
        m_days->chapterLeaving();
    beginProgramChange();
    m_text->expectWholeText(chapter.text);
    m_content->setPlainText(chapter.text);
    m_text->expectWholeText();
    if (m_days)
        m_days->chapterShown();
    m_name->setText(chapter.name);
    endProgramChange();
    // The record holds what the boxes show (the next tick renames a list item that still shows leading
    // spaces, without a write: a text that did not decode cleanly must stay as stored until typed over).
    m_textDirty = false;
    m_nameDirty = false;
}

void WritingWindow::selectChapter()
{
    if (!m_book)
        return;
    // The chapter being left keeps what was typed since the last tick: it is still the selected one.
    updateChapter();
    takeVersion(VersionReason::LeftChapter);
    if (carryOnIfFound(m_book->select(m_list->currentRow())))
        showSelectedChapter();
}

void WritingWindow::updateChapter()
{
    if (!m_book)
        return;
    const QString name = m_name->text();
    if (m_textDirty || m_nameDirty) {
        const QByteArrayView stored = m_text->bytesWithoutLeadingSpaces();
        if (!m_book->update(name, stored)) {
            // Stays dirty: the next tick tries again, the text stays on screen, the notice says so.
            m_writeNotice->setFailed(WriteFailureNotice::Write::ChapterUpdate, paths::chapterDatabase(),
                                     stored.size(), {});
            return;
        }
        m_writeNotice->setSucceeded(WriteFailureNotice::Write::ChapterUpdate);
        m_textDirty = false;
        m_nameDirty = false;
    }
    if (QListWidgetItem *item = m_list->currentItem()) {
        const QString shown = withoutLeadingSpaces(name).toString();
        if (item->text() != shown)
            item->setText(shown);
    }
}

void WritingWindow::onTextChanged()
{
    // Every change of the chapter text passes here once (typing, paste, undo, a chapter loaded), after
    // the stored bytes have followed it: the one place for what a change sets off. The key path must
    // not copy, compare or convert the whole text: the next update tick writes the kept bytes.
    m_textDirty = true;
}

void WritingWindow::onUpdateTick()
{
    const bool changed = m_textDirty || m_nameDirty;
    updateChapter();
    if (changed) {
        m_quietTicks = 0;
        return;
    }
    // After a second without typing the database folds what was written (by any path) into its file,
    // off the typing path; with nothing written since the last time this costs nothing.
    constexpr int kQuietTicksBeforeCheckpoint = 10;
    if (m_book && ++m_quietTicks >= kQuietTicksBeforeCheckpoint) {
        m_quietTicks = 0;
        m_book->checkpoint();
    }
}

void WritingWindow::newChapter()
{
    if (!m_book)
        return;
    updateChapter();
    takeVersion(VersionReason::LeftChapter);
    m_book->append();
    if (m_machine)
        m_machine->identities().appended(m_book->selectedRecordId());
    m_list->addItem(QString());
    {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(m_list->count() - 1);
    }
    if (m_days)
        m_days->chapterLeaving();
    beginProgramChange();
    m_content->clear();
    if (m_days)
        m_days->chapterShown();
    m_name->clear();
    endProgramChange();
    // The blank record already holds these empty texts.
    m_textDirty = false;
    m_nameDirty = false;
    m_content->setFocus();
}

void WritingWindow::deleteChapter()
{
    if (!m_book)
        return;
    const int k = m_list->currentRow();
    if (k < 0 || m_list->count() <= 1)
        return;
    if (!showMessage(this, QStringLiteral("确认删除该记录吗？"), MessageStyle::ConfirmExclamation,
                     QStringLiteral("警告")))
        return;
    if (!m_book)
        return;
    updateChapter(); // whatever was typed while the box was open, before the record goes
    // The chapter above takes its place; the first chapter gives way to the one below it.
    const int s = k == 0 ? 0 : k - 1;
    // Into the recycle bin before the record is marked: a crash between the two leaves the chapter in
    // both places, never in neither.
    if (m_machine) {
        takeVersion(VersionReason::LeftChapter);
        m_machine->recycleBin().add(m_book->selectedRecordId(), m_name->text(), m_content->toPlainText(), k + 1);
        if (const QString message = m_machine->takeMessage(); !message.isEmpty())
            tellCompanionTrouble(message);
    }
    if (!carryOnIfFound(m_book->removeAndSelect(k, s)))
        return;
    if (m_days)
        m_days->chapterDropped();
    {
        const QSignalBlocker blocker(m_list);
        delete m_list->takeItem(k);
        m_list->setCurrentRow(s);
    }
    showSelectedChapter();
}

void WritingWindow::applyWideList()
{
    applyWideListLayout(m_layout, outerWidth());
    applyLayout();
}

void WritingWindow::onSplitterProposed(int left)
{
    applySplitterRule(m_layout, left, outerWidth());
    applyLayout();
}

void WritingWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyResizeRule(m_layout, outerWidth(), outerHeight());
    applyLayout();
}

void WritingWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

void WritingWindow::applyLayout()
{
    place(m_content, m_layout.content);
    place(m_list, m_layout.list);
    place(m_splitter, m_layout.splitter);
    place(m_name, m_layout.name);
}

int WritingWindow::outerWidth() const
{
    return qMax(frameGeometry().width(), width());
}

int WritingWindow::outerHeight() const
{
    return qMax(frameGeometry().height(), height());
}

void WritingWindow::leaveForMainWindow()
{
    updateChapter();
    takeVersion(VersionReason::LeftChapter);
    hide();
    Q_EMIT leftForMainWindow();
}

} // namespace aurvane
