// The writing window's part of 云同步: the tools entry, the sync after ten minutes without typing, the
// lease while typing, the state line, and another computer's changes merged in while the window writes.
#include "writer/writing_window.h"

#include "storage/cards/card_store.h"
#include "storage/chapter_book.h"
#include "storage/data_paths.h"
#include "storage/sync/sync_settings.h"
#include "storage/time_machine.h"
#include "writer/cards/card_book_window.h"
#include "writer/cards/card_marks.h"
#include "writer/chapter_list.h"
#include "writer/chapter_session.h"
#include "writer/day_recorder.h"
#include "writer/model/live_count.h"
#include "writer/sync/conflict_list.h"
#include "writer/sync/sync_runner.h"
#include "writer/sync/sync_window.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace aurvane {

void WritingWindow::buildSync()
{
    connect(m_tools->addTool(QStringLiteral("云同步…"), QKeySequence()), &QAction::triggered, this, &WritingWindow::openSync);
    auto target = [this] {
        return m_machine && m_machine->isOpen() ? SyncTarget::fromSettings(m_machine->database().settings()) : SyncTarget();
    };
    // 云同步 after ten minutes without typing: restarting a timer is all the typing path pays.
    auto *idleSync = new QTimer(this);
    idleSync->setObjectName(QStringLiteral("云同步计时"));
    idleSync->setSingleShot(true);
    idleSync->setInterval(kIdleSyncMs);
    connect(m_content, &QPlainTextEdit::textChanged, idleSync, qOverload<>(&QTimer::start));
    auto *lease = new LeaseKeeper(target, this);
    connect(m_content, &QPlainTextEdit::textChanged, lease, &LeaseKeeper::typed);
    connect(idleSync, &QTimer::timeout, this, [this, target] {
        if (m_book && m_machine && m_machine->isOpen())
            startSync(target(), SyncEngine::Mode::Live, this, [](const SyncOutcome &) {}, mergeStep());
    });

    // Quiet, right of today's figures on the line above the text: it never moves what the author types in.
    m_syncState = new QLabel(this);
    m_syncState->setObjectName(QStringLiteral("同步状态"));
    m_syncState->setTextFormat(Qt::PlainText);
    m_syncState->setGeometry(970, 12, 360, 16);
    QPalette quiet = m_syncState->palette();
    quiet.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    m_syncState->setPalette(quiet);
    connect(SyncStatus::instance(), &SyncStatus::changed, this, &WritingWindow::showSyncState);
    showSyncState(SyncStatus::instance()->shortText());
}

void WritingWindow::showSyncState(const QString &state)
{
    const bool targetSet = m_machine && m_machine->isOpen()
                           && SyncTarget::fromSettings(m_machine->database().settings()).isConfigured();
    const QString shown = targetSet ? state : QString();
    m_syncState->setToolTip(shown);
    m_syncState->setText(m_syncState->fontMetrics().elidedText(shown, Qt::ElideRight, m_syncState->width()));
}

void WritingWindow::openSync()
{
    // The settings live in the companion database; without it there is nowhere to keep them.
    if (!m_machine || !m_machine->isOpen())
        return;
    if (m_syncWindow) {
        m_syncWindow->show();
        m_syncWindow->raise();
        m_syncWindow->activateWindow();
        return;
    }
    m_syncWindow = new SyncWindow(&m_machine->database().settings(), this);
    m_syncWindow->setMergeStep(mergeStep());
    // A target saved or cleared there shows or hides the state line here.
    connect(m_syncWindow, &SyncWindow::synced, this, [this] { showSyncState(SyncStatus::instance()->shortText()); });
    connect(m_syncWindow, &QDialog::finished, this, [this] { showSyncState(SyncStatus::instance()->shortText()); });
    m_syncWindow->show();
}

std::function<Result<LocalMergeOutcome>(const IncomingNovel &)> WritingWindow::mergeStep()
{
    return [window = QPointer<WritingWindow>(this)](const IncomingNovel &incoming) {
        if (!window)
            return Result<LocalMergeOutcome>::failure(QStringLiteral("写作窗口已关闭，下次启动时合并"));
        return window->mergeFromOtherComputer(incoming);
    };
}

Result<LocalMergeOutcome> WritingWindow::mergeFromOtherComputer(const IncomingNovel &incoming)
{
    using Outcome = Result<LocalMergeOutcome>;
    if (!m_book || !m_machine || !m_machine->isOpen())
        return Outcome::failure(QStringLiteral("写作窗口已关闭，下次启动时合并"));
    // A question on screen (删除's confirmation, a dialog) acts on the rows as they were when it opened.
    if (QApplication::activeModalWidget())
        return Outcome::failure(QStringLiteral("有对话框开着，稍后再同步"));
    // What was typed while the download ran: on disk now, so the merge counts it as this computer's.
    m_session->update();
    if (m_session->hasUnwrittenChanges())
        return Outcome::failure(QStringLiteral("本章暂时无法写入章节数据库，稍后再同步"));
    if (m_days)
        m_days->tick(); // today's figures on disk too: the merge keeps the larger of the two days
    const int shownRow = m_session->shownRow();
    IncomingNovel live = incoming;
    live.settleIdentities = false; // this window gives every chapter its identity as it goes
    const Outcome merged = mergeIntoProgramFolder(live, [machine = m_machine] { return machine->now(); },
                                                  liveCount);
    if (merged && merged.value().changed())
        showMergedNovel(merged.value(), shownRow);
    if (merged && !merged.value().merge.conflicts.isEmpty())
        showConflicts(merged.value().merge);
    else if (!merged)
        showMergedNovel(LocalMergeOutcome{}, shownRow); // whatever got in before the failure
    return merged;
}

void WritingWindow::showConflicts(const ChapterMerge &merge)
{
    if (!m_conflicts) {
        m_conflicts = new ConflictList(this);
        m_conflicts->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_conflicts, &ConflictList::chapterChosen, this, &WritingWindow::showChapterOfIdentity);
    }
    QList<ConflictList::Chapter> chapters;
    for (const SyncChapter &theirs : merge.conflicts) {
        QString name = theirs.name; // named as this computer names it: that text stayed
        for (const SyncChapter &kept : merge.chapters) {
            if (kept.uid == theirs.uid)
                name = kept.name;
        }
        chapters.append({theirs.uid, name});
    }
    m_conflicts->setChapters(chapters);
    m_conflicts->show();
}

void WritingWindow::showChapterOfIdentity(const QString &uid)
{
    if (!m_book || !m_machine)
        return;
    const int row = rowOfRecord(m_machine->identities().recordOf(uid));
    if (row < 0)
        return; // deleted since
    carryOnIfFound(m_session->show(row));
    m_content->setFocus(Qt::OtherFocusReason);
}

void WritingWindow::showMergedNovel(const LocalMergeOutcome &merged, int shownRow)
{
    const QStringList names = m_book->reloadLiveNames();
    m_machine->identities().forgetRecords();
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const QString &name : names)
            m_list->addItem(withoutLeadingSpaces(name).toString());
    }
    // The chapter on screen stays on screen wherever it went; one the other computer deleted gives its
    // place to the chapter now there.
    int row = shownRow;
    if (shownRow >= 0 && shownRow < merged.before.size()) {
        const QString uid = merged.before[shownRow].uid;
        for (qsizetype i = 0; i < merged.merge.chapters.size(); ++i) {
            if (merged.merge.chapters[i].uid == uid)
                row = int(i);
        }
    }
    // The other chapters' characters came in with the merge: they are not typed here today.
    if (m_days)
        m_days->novelReplaced(paths::chapterDatabase());
    refreshShape();
    if (CardStore *store = cardStore())
        m_cardMarks->setCards(store->all());
    if (m_cardWindow)
        m_cardWindow->cardsArrived();
    carryOnIfFound(m_session->showChanged(qBound(0, row, int(names.size()) - 1)));
}

} // namespace aurvane
