/*
 * Lets the author choose chapters, runs the checker over them and lists the findings, each of
 * which can be opened in the writing window or dismissed. runCheck() gathers the terms, chapters,
 * settings and dismissed keys, then fills the model, which the tree view shows through a sorting
 * proxy. jumpTo() and ignore() take rows of the view, and sourceRow() turns these into rows of the
 * model. Dismissed keys go to the time machine's database or, when that does not work, into
 * m_ignoredThisRun.
 */
#include "writer/publish/publish_check_window.h"

#include "platform/gui/message_box.h"
#include "storage/data_paths.h"
#include "storage/publish/publish_check.h"
#include "storage/publish/term_files.h"
#include "storage/time_machine.h"
#include "writer/model/live_count.h"
#include "writer/publish/check_findings_model.h"
#include "writer/publish/publish_tools.h"
#include "writer/writing_window.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace aurvane {

PublishCheckWindow::PublishCheckWindow(WritingWindow *window, PublishTools *tools)
    : QDialog(window, Qt::Window)
    , m_window(window)
    , m_tools(tools)
    , m_reader(paths::chapterDatabase())
{
    setObjectName(QStringLiteral("发布前检查"));
    setWindowTitle(QStringLiteral("发布前检查"));
    setModal(false);
    resize(760, 480);
    // The callback holds the bare window pointer; the window is the dialog's parent and deletes it
    // along with itself.
    m_reader.setOnScreen([window] { return window->chapterOnScreen(); });

    m_scope = new QComboBox(this);
    m_scope->setObjectName(QStringLiteral("检查范围"));
    // The entries must stand in the order of the Scope values, since setScope() and runCheck()
    // cast between the two.
    m_scope->addItems({QStringLiteral("本章"), QStringLiteral("全部章节"), QStringLiteral("章节范围")});
    m_first = new QSpinBox(this);
    m_first->setObjectName(QStringLiteral("起始章节"));
    m_last = new QSpinBox(this);
    m_last->setObjectName(QStringLiteral("结束章节"));
    // The combo box already has its first entry selected before the signal is connected below, so
    // the disabled state has to be set by hand.
    for (QSpinBox *box : {m_first, m_last}) {
        box->setRange(1, 1000000);
        box->setEnabled(false);
    }
    connect(m_scope, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_first->setEnabled(index == int(Scope::Range));
        m_last->setEnabled(index == int(Scope::Range));
    });
    auto *check = new QPushButton(QStringLiteral("检查"), this);
    check->setObjectName(QStringLiteral("开始检查"));
    connect(check, &QPushButton::clicked, this, &PublishCheckWindow::runCheck);

    auto *scopeLine = new QHBoxLayout;
    scopeLine->addWidget(new QLabel(QStringLiteral("范围："), this));
    scopeLine->addWidget(m_scope);
    scopeLine->addWidget(new QLabel(QStringLiteral("从第"), this));
    scopeLine->addWidget(m_first);
    scopeLine->addWidget(new QLabel(QStringLiteral("个到第"), this));
    scopeLine->addWidget(m_last);
    scopeLine->addWidget(new QLabel(QStringLiteral("个章节"), this));
    scopeLine->addStretch();
    scopeLine->addWidget(check);

    m_termsLine = new QLabel(this);
    m_termsLine->setObjectName(QStringLiteral("词表说明"));
    m_termsLine->setWordWrap(true);

    m_model = new CheckFindingsModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(Qt::UserRole);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("检查结果"));
    m_view->setModel(m_sorted);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    // Turning sorting on sorts at once by the header's current section, so the reset to column -1
    // has to come after it.
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(-1, Qt::AscendingOrder); // the checker's order until the author sorts
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(CheckFindingsModel::ChapterColumn, 180);
    m_view->setColumnWidth(CheckFindingsModel::OffsetColumn, 60);
    m_view->setColumnWidth(CheckFindingsModel::CategoryColumn, 80);
    connect(m_view, &QTreeView::activated, this, [this](const QModelIndex &index) { jumpTo(index.row()); });

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("检查统计"));
    auto *go = new QPushButton(QStringLiteral("转到"), this);
    go->setObjectName(QStringLiteral("转到"));
    connect(go, &QPushButton::clicked, this, [this] {
        if (m_view->currentIndex().isValid())
            jumpTo(m_view->currentIndex().row());
    });
    m_ignore = new QPushButton(QStringLiteral("忽略"), this);
    m_ignore->setObjectName(QStringLiteral("忽略"));
    m_ignore->setToolTip(QStringLiteral("这一章以后不再提示这一条"));
    connect(m_ignore, &QPushButton::clicked, this, [this] {
        if (m_view->currentIndex().isValid())
            ignore(m_view->currentIndex().row());
    });
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_summary);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(m_ignore);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(scopeLine);
    layout->addWidget(m_termsLine);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

// Only fills the controls; no check starts from here. The numbers are set for every scope, but
// runCheck() reads them for Range alone.
void PublishCheckWindow::setScope(Scope scope, int first, int last)
{
    m_scope->setCurrentIndex(int(scope));
    m_first->setValue(first);
    m_last->setValue(last);
}

void PublishCheckWindow::runCheck()
{
    // The folder is the author's: made with its note the first time the check runs.
    QString folderProblem;
    // A failure here does not stop the check; its message is added to the notes above the table.
    ensureTermFolder(&folderProblem);
    const TermLists lists = readTermFolder();
    // On failure the method returns before the model is touched, so the findings of the previous
    // check stay on show.
    const Result<QList<NovelChapter>> novel = m_reader.chapters();
    if (!novel) {
        showMessage(this, novel.message(), MessageStyle::Exclamation, QStringLiteral("发布前检查"));
        return;
    }
    // Chapters count from 1 and both ends are included. INT_MAX as the end covers all chapters
    // without asking how many there are.
    int first = 1;
    int last = INT_MAX;
    switch (Scope(m_scope->currentIndex())) {
    case Scope::OnScreen:
        // Rows count from 0, so selected row 4 is checked as chapters 5 to 5.
        first = last = m_window->selectedRow() + 1;
        break;
    case Scope::All:
        break;
    case Scope::Range:
        // Numbers entered the wrong way round still work: 20 to 5 checks 5 to 20.
        first = qMin(m_first->value(), m_last->value());
        last = qMax(m_first->value(), m_last->value());
        break;
    }
    TimeMachine *machine = m_window->timeMachine();
    const PublishSettingsStore store(machine && machine->isOpen() ? machine->database().handle() : nullptr);
    QHash<qint64, QSet<QString>> ignored = store.ignored();
    // Adds what could not be stored earlier. The index operator makes an empty set for a chapter
    // the store had nothing on, and unite() drops duplicates.
    for (auto it = m_ignoredThisRun.cbegin(); it != m_ignoredThisRun.cend(); ++it)
        ignored[it.key()].unite(it.value());
    const TermMatcher terms(lists.terms);
    // The checker is handed the same count that is shown while typing, so its length limits agree
    // with the number the author sees.
    const PublishChecker checker(m_tools->settings().check, terms,
                                 liveCount);
    m_model->setFindings(checker.check(novel.value(), first, last, ignored));

    QStringList notes;
    notes.append(terms.isEmpty()
                     ? QStringLiteral("敏感词表是空的：把词表（.txt，每行一个词）放进文件夹“%1”。")
                           .arg(QDir::toNativeSeparators(termFolder()))
                     : QStringLiteral("敏感词：%1 个词，来自 %2 个词表（文件夹“%3”）。")
                           .arg(terms.terms().size())
                           .arg(lists.files)
                           .arg(QDir::toNativeSeparators(termFolder())));
    notes += lists.problems;
    if (!folderProblem.isEmpty())
        notes.append(folderProblem);
    m_termsLine->setText(notes.join(u'\n'));
    m_summary->setText(m_model->rowCount() == 0 ? QStringLiteral("没有发现问题")
                                                 : QStringLiteral("共 %1 条").arg(m_model->rowCount()));
    // Taken from the proxy, so the topmost row on show is selected whatever the sort order, and
    // the buttons have a row to work on.
    if (m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_sorted->index(0, 0));
}

// Turns a row of the sorted view into a row of the model: with three findings in reverse order,
// view row 0 is model row 2. A row that does not exist gives -1, which callers must test before
// using the result.
int PublishCheckWindow::sourceRow(int row) const
{
    return m_sorted->mapToSource(m_sorted->index(row, 0)).row();
}

void PublishCheckWindow::jumpTo(int row)
{
    const int source = sourceRow(row);
    if (source < 0)
        return;
    const CheckFinding &finding = m_model->finding(source);
    // Positions count from 1 and the window's rows from 0, so position 5 opens row 4. Position,
    // offset and length are those found by the last check.
    m_window->showChapterAt(finding.position - 1, finding.offset, finding.length);
}

// Dismisses a finding for its chapter. It leaves the table whether or not the dismissal could be
// stored.
void PublishCheckWindow::ignore(int row)
{
    const int source = sourceRow(row);
    if (source < 0)
        return;
    // A copy, not a reference: removeAll() deletes the row it comes from while still comparing
    // against its key.
    const CheckFinding finding = m_model->finding(source);
    TimeMachine *machine = m_window->timeMachine();
    // Starts as the failure for a database that is not open; an open one overwrites it with its
    // own result, so a single test below covers both cases.
    Result<> kept = Result<>::failure(QStringLiteral("写作记录无法使用，这条忽略只在本次运行有效。"));
    if (machine && machine->isOpen()) {
        kept = PublishSettingsStore(machine->database().handle())
                   .ignore(machine->identities().idFor(finding.recno), finding.key);
    }
    if (!kept) {
        // Held in memory, where runCheck() merges it with the stored keys.
        m_ignoredThisRun[finding.recno].insert(finding.key);
        showNotice(this, kept.message(), QStringLiteral("发布前检查"));
    }
    // The key may stand in several rows of the chapter; all of them go, not just the chosen one,
    // so the count is taken anew below.
    m_model->removeAll(finding.recno, finding.key);
    m_summary->setText(QStringLiteral("共 %1 条").arg(m_model->rowCount()));
}

} // namespace aurvane
