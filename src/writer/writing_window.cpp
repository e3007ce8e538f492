#include "writer/writing_window.h"

#include "platform/end_program.h"
#include "platform/gui/message_box.h"
#include "storage/cards/card_store.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/daily_care.h"
#include "storage/novel/novel_reader.h"
#include "storage/search/novel_search.h"
#include "storage/time_machine.h"
#include "widgets/bundled_assets.h"
#include "widgets/count_label.h"
#include "widgets/unnamed_item_delegate.h"
#include "writer/auto_save_timer.h"
#include "writer/cards/card_marks.h"
#include "writer/chapter_list.h"
#include "writer/chapter_paragraphs.h"
#include "writer/chapter_session.h"
#include "writer/chapter_text_edit.h"
#include "writer/publish/publish_tools.h"
#include "writer/day_recorder.h"
#include "writer/splitter_bar.h"
#include "writer/sync/sync_runner.h"
#include "writer/tools_menu.h"
#include "writer/write_failure_notice.h"
#include "writer/writing_day_figures.h"
#include "writer/search/find_bar.h"
#include "writer/search/novel_editor.h"
#include "writer/version_keeper.h"
#include "writer/writing_aids.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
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
    m_list = new ChapterList(this);
    m_list->setObjectName(QStringLiteral("列表框"));
    m_list->setFont(songFont(15, false));
    // Every item is a one-line name in one font: one measured item sizes them all, instead of a text
    // layout per chapter when the list of a long novel is first shown.
    m_list->setUniformItemSizes(true);
    m_list->setItemDelegate(new UnnamedItemDelegate(m_list)); // a chapter without a name is no blank row
    connect(m_list, &QListWidget::currentRowChanged, this, &WritingWindow::selectChapter);
    connect(m_list, &ChapterList::moveRequested, this, &WritingWindow::moveChapter);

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
    m_paragraphs = new ChapterParagraphs(m_content);

    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("时钟1"));
    m_updateTimer->setInterval(kChapterUpdatePeriodMs);
    connect(m_updateTimer, &QTimer::timeout, this, &WritingWindow::onUpdateTick);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("名称"));

    m_splitter = new SplitterBar(this);
    m_splitter->setObjectName(QStringLiteral("分隔条1"));
    connect(m_splitter, &SplitterBar::positionProposed, this, &WritingWindow::onSplitterProposed);

    m_countLabel = new CountLabel(QStringLiteral("0"), this);
    m_countLabel->setObjectName(QStringLiteral("透明标签2"));
    m_countLabel->setGeometry(615, 12, 73, 16);
    // A fixed size: a new count (every keystroke) then asks the window for no layout pass.
    m_countLabel->setFixedSize(73, 16);

    auto *countCaption = new QLabel(QStringLiteral("本章字数："), this);
    countCaption->setObjectName(QStringLiteral("透明标签1"));
    countCaption->setGeometry(560, 12, 56, 16);
    // Its last pixel column lies under the count: masked off, a new count (every keystroke) does not
    // repaint the caption with it. The column is blank space after the colon.
    countCaption->setMask(QRegion(0, 0, 55, 16));

    // Over the count area: tells the author when the chapter or the auto-save cannot be written.
    m_writeNotice = new WriteFailureNotice(this, countCaption->pos());
    m_session = new ChapterSession(m_book, m_content, m_paragraphs, m_name, m_list, m_writeNotice, this);

    auto *keyHelp = new QLabel(QStringLiteral("ESC关闭窗口   F10本章完成   F11章节目录查看  F12字数详细统计"), this);
    keyHelp->setObjectName(QStringLiteral("透明标签3"));
    keyHelp->setGeometry(8, 4, 472, 24);

    auto *saveButton = new QPushButton(QStringLiteral("自动保存"), this);
    saveButton->setObjectName(QStringLiteral("自动保存"));
    saveButton->setGeometry(392, 6, 80, 24);
    saveButton->hide();
    connect(saveButton, &QPushButton::clicked, this, &WritingWindow::updateChapter);

    // Keys, menu, chapter completion, counts and auto-save; created last, so its group lies on top.
    auto *aids = new WritingAids(this, m_content, m_paragraphs, m_name, m_list, m_countLabel);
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
    connect(m_tools->addTool(QStringLiteral("导出作品…"), QKeySequence()), &QAction::triggered, this, [this] { openExport({}); });
    m_publish = new PublishTools(this);
    buildSync();
    connect(aids, &WritingAids::aboutToConvertToHalfWidth, this, [this] {
        if (m_keeper)
            m_keeper->takeBeforeReplacing(VersionReason::BeforeHalfWidth);
    });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &WritingWindow::showChapterMenu);
    buildSearch();
    buildCards();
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
    m_session->stop();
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
    refreshShape();
    if (CardStore *store = cardStore())
        m_cardMarks->setCards(store->all());
    showSyncState(SyncStatus::instance()->shortText()); // the start-up pull's, now that the target is known
    return carryOnIfFound(m_session->show(m_list->currentRow()));
}

bool WritingWindow::carryOnIfFound(bool found)
{
    if (found)
        return true;
    showMessage(this, QStringLiteral("系统数据库指针跳转错误"), MessageStyle::Exclamation, QStringLiteral("错误"));
    m_updateTimer->stop(); // no chapter is selected now; nothing may be written any more
    m_book = nullptr;
    m_session->stop();
    endProgram(1);
    return false;
}

void WritingWindow::setDayRecorder(DayRecorder *recorder)
{
    m_days = recorder;
    m_session->setDayRecorder(recorder);
    new WritingDayFigures(this, static_cast<ChapterTextEdit *>(m_content), m_paragraphs,
                          findChild<QMenuBar *>(QStringLiteral("菜单")), recorder);
}

void WritingWindow::selectChapter(int row)
{
    if (!m_book)
        return;
    carryOnIfFound(m_session->show(row));
}

void WritingWindow::updateChapter()
{
    m_session->update();
}

void WritingWindow::onUpdateTick()
{
    const bool changed = m_session->hasUnwrittenChanges();
    updateChapter();
    // The day's figures after the chapter they come from, so both are written as of the same moment.
    if (m_days)
        m_days->tick();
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
    m_session->showNew();
    refreshShape();
}

void WritingWindow::deleteChapter()
{
    if (!m_book)
        return;
    const int k = m_session->shownRow();
    if (k < 0 || m_list->count() <= 1)
        return;
    if (!showMessage(this, QStringLiteral("确认删除该记录吗？"), MessageStyle::ConfirmExclamation,
                     QStringLiteral("警告")))
        return;
    if (!m_book)
        return;
    // A volume the chapter opens passes to the chapter that follows it.
    const QList<qint64> rows = m_book->liveRecordIds();
    if (m_machine && k < rows.size())
        m_machine->shape().passVolumeOn(rows[k], k + 1 < rows.size() ? rows[k + 1] : 0);
    carryOnIfFound(m_session->removeShown());
    refreshShape();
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
    Box content = m_layout.content;
    if (m_findBar && m_findBar->isVisible()) {
        // The find bar takes the bottom of the text box's place.
        const int barHeight = m_findBar->sizeHint().height();
        content.height -= barHeight;
        place(m_findBar, Box{content.left, content.top + content.height, content.width, barHeight});
    }
    place(m_content, content);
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
