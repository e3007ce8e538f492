/*
 * Puts the publishing commands on the writing window: laying out chapters, checking them, copying
 * a draft and editing the layout settings. Text and settings are fetched anew at each use, so
 * nothing here holds a copy that could go stale. The chapter on screen is changed through the
 * window as one edit, while other chapters are read from the chapter database and handed back in
 * one write. Copying ends in a short notice and a question that does not block. The guarded
 * pointers to that question and to the check window turn null once those windows are destroyed.
 */
#include "writer/publish/publish_tools.h"

#include "platform/gui/message_box.h"
#include "storage/data_paths.h"
#include "storage/novel/novel_reader.h"
#include "storage/publish/layout_rules.h"
#include "storage/shape/novel_shape.h"
#include "storage/time_machine.h"
#include "writer/chapter_session.h"
#include "writer/model/live_count.h"
#include "writer/publish/layout_settings_dialog.h"
#include "writer/publish/publish_check_window.h"
#include "writer/tools_menu.h"
#include "writer/writing_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace aurvane {
namespace {
constexpr int kNoticeMs = 3000;

// Borrowed handle of the time machine's open database, or null when there is no machine or it is
// shut. Ask again at each use: a kept handle could outlast the database behind it.
sqlite3 *companionOf(WritingWindow *window)
{
    TimeMachine *machine = window->timeMachine();
    return machine && machine->isOpen() ? machine->database().handle() : nullptr;
}
} // namespace

PublishTools::PublishTools(WritingWindow *window)
    : QObject(window)
    , m_window(window)
    , m_notice(new QLabel(window))
    , m_noticeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("发布工具"));
    ToolsMenu *tools = window->tools();
    connect(tools->addTool(QStringLiteral("一键排版"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
            &QAction::triggered, this, &PublishTools::layOutOnScreen);
    connect(tools->addTool(QStringLiteral("发布前检查"), QKeySequence(Qt::Key_F7)), &QAction::triggered, this,
            &PublishTools::openCheck);
    connect(tools->addTool(QStringLiteral("复制发布稿"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
            &QAction::triggered, this, &PublishTools::copyForPublishing);
    connect(tools->addTool(QStringLiteral("排版设置"), QKeySequence()), &QAction::triggered, this,
            &PublishTools::editSettings);

    // Same title as the tool above but another reach: this one takes the rows selected in the
    // chapter list, the tool takes the chapter on screen. The object name tells the two actions
    // apart.
    auto *listLayout = new QAction(QStringLiteral("一键排版"), this);
    listLayout->setObjectName(QStringLiteral("章节一键排版"));
    connect(listLayout, &QAction::triggered, this, [this] {
        QList<int> rows;
        for (const QModelIndex &index : m_window->chapterList()->selectionModel()->selectedRows())
            rows.append(index.row());
        layOutRows(rows);
    });
    window->addChapterMenuAction(listLayout);

    // Over the count, where the author looks while writing.
    m_notice->setObjectName(QStringLiteral("发布提示"));
    // Placed by fixed coordinates outside any layout, so it does not move when the window is
    // resized.
    m_notice->setGeometry(560, 9, 136, 22);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QStringLiteral("background: #fff6c8; color: #333; border: 1px solid #c9a227;"));
    m_notice->hide();
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(kNoticeMs);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
}

PublishSettings PublishTools::settings() const
{
    return PublishSettingsStore(companionOf(m_window)).settings();
}

bool PublishTools::saveSettings(const PublishSettings &settings)
{
    const Result<> saved = PublishSettingsStore(companionOf(m_window)).save(settings);
    if (!saved)
        showMessage(m_window, saved.message(), MessageStyle::Exclamation, QStringLiteral("排版设置"));
    return saved.ok();
}

void PublishTools::layOutOnScreen()
{
    const QString text = m_window->contentBox()->toPlainText();
    m_window->replaceTextAsOneEdit(layOutText(text, settings().layout), VersionReason::BeforeLayout);
}

// With rows 2, 5 and 7 and row 5 on screen, 2 and 7 are laid out from the database and go into one
// write, then 5 is changed in the edit box. An empty list does nothing.
void PublishTools::layOutRows(const QList<int> &rows)
{
    const int onScreen = m_window->selectedRow();
    const LayoutSettings layout = settings().layout;
    QList<WritingWindow::TextChange> changes;
    bool includesOnScreen = false;
    // A lone row that is on screen needs no database read and goes to the else branch.
    if (rows.size() > 1 || (rows.size() == 1 && rows.first() != onScreen)) {
        m_window->updateChapter();
        NovelReader reader(paths::chapterDatabase());
        const Result<QList<NovelChapter>> novel = reader.chapters();
        if (!novel) {
            showMessage(m_window, novel.message(), MessageStyle::Exclamation, QStringLiteral("一键排版"));
            return;
        }
        // A row is used directly as an index into the reader's chapters, so the list and the
        // reader must keep the same order. Rows out of range are passed over.
        for (int row : rows) {
            if (row == onScreen) {
                includesOnScreen = true;
            } else if (row >= 0 && row < novel.value().size()) {
                const NovelChapter &chapter = novel.value().at(row);
                QString after = layOutText(chapter.text, layout);
                // Chapters that the layout leaves as they were are dropped, and with none left
                // there is no write at all.
                if (after != chapter.text)
                    changes.append({chapter, std::move(after)});
            }
        }
    } else {
        includesOnScreen = rows.size() == 1;
    }
    // The other chapters go first: if their write fails, the chapter on screen is still untouched.
    if (!changes.isEmpty()) {
        const Result<> written = m_window->replaceOtherTexts(changes, VersionReason::BeforeLayout);
        if (!written) {
            showMessage(m_window, written.message(), MessageStyle::Exclamation, QStringLiteral("一键排版"));
            return;
        }
    }
    if (includesOnScreen)
        layOutOnScreen();
}

QString PublishTools::copyForPublishing()
{
    const QString name = m_window->nameBox()->text().trimmed();
    const QString body = layOutText(m_window->contentBox()->toPlainText(), settings().layout);
    const QString draft = name.isEmpty() ? body : name + QStringLiteral("\n\n") + body;
    QApplication::clipboard()->setText(draft);
    // The count covers the laid-out body without the name. The fixed English locale groups digits
    // by commas, 3245 as 3,245, whatever the system's language.
    showNotice(QStringLiteral("已复制 %1 字").arg(QLocale(QLocale::English).toString(qint64(liveCount(body)))));
    offerToMarkPublished();
    return draft;
}

void PublishTools::offerToMarkPublished()
{
    // The author copies a chapter to post it: marking it posted is the step that follows, offered
    // without stopping the author, who may first paste and check the post.
    TimeMachine *machine = m_window->timeMachine();
    const qint64 recno = m_window->session()->shownRecordId();
    // A question still open from an earlier copy belongs to that copy's chapter, so it is closed
    // first and at most one is kept.
    if (m_publishedOffer)
        m_publishedOffer->close();
    // The order matters: the shape is read only after the machine is known to exist and be open.
    if (!machine || !machine->isOpen() || recno <= 0
        || machine->shape().read().stateOf(recno) == ChapterState::Published)
        return;
    m_publishedOffer = offerYesNo(m_window, QStringLiteral("标记为已发布？"), QStringLiteral("复制发布稿"), [this, recno] {
        // Its row now: the chapter may have moved while the question stood.
        const int row = m_window->rowOfRecord(recno);
        if (row >= 0)
            m_window->setChapterStates({row}, ChapterState::Published);
    });
}

PublishCheckWindow *PublishTools::checkWindow() const
{
    return m_check;
}

// The window is built on first use and then reused, but the checks run again at each call.
void PublishTools::openCheck()
{
    if (!m_check)
        m_check = new PublishCheckWindow(m_window, this);
    m_check->show();
    m_check->raise();
    m_check->activateWindow();
    m_check->runCheck();
}

void PublishTools::editSettings()
{
    LayoutSettingsDialog dialog(settings(), m_window);
    if (dialog.exec() == QDialog::Accepted)
        saveSettings(dialog.settings());
}

void PublishTools::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->show();
    m_notice->raise();
    // Starting a running timer begins its time anew: a second notice 2 s after the first stays its
    // full 3 s.
    m_noticeTimer->start();
}

} // namespace aurvane
