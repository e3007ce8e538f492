/*
 * Finds text across the novel, jumps to it, replaces it and takes the last replace back. Typing
 * restarts a short timer; search() then compiles the query into m_pattern and gives the hits to
 * the list model, which also holds the ticks. A replace works from that pattern and those hits, so
 * it needs a search before it. Chapters are written through the editor first, finished files one
 * by one after them, and both are remembered in m_done and m_filesDone for the undo. A completed
 * replace or undo ends with a new search, because the old offsets no longer fit the texts.
 */
#include "writer/search/novel_search_window.h"

#include "writer/search/window_command.h"

#include "platform/file_io.h"
#include "platform/gui/message_box.h"
#include "widgets/day_texts.h"
#include "writer/search/novel_editor.h"
#include "writer/search/search_result_delegate.h"
#include "writer/search/search_result_model.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace aurvane {

namespace {
// Results follow the typing once it pauses this long; a search of the whole novel takes far less.
constexpr int kTypingPauseMs = 150;

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The writing window is the Qt parent and deletes this window with itself, while Qt::Window still
// makes it a top-level window. The search and the editor are plain pointers that are not deleted
// here, so they must stay alive as long as this window uses them.
NovelSearchWindow::NovelSearchWindow(QWidget *writingWindow, NovelSearch *search, NovelEditor *editor, Jump jump)
    : QWidget(writingWindow, Qt::Window)
    , m_search(search)
    , m_editor(editor)
    , m_jump(std::move(jump))
{
    setObjectName(QStringLiteral("全文搜索"));
    setWindowTitle(QStringLiteral("全文搜索"));
    resize(640, 560);

    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("查找内容"));
    m_query->setPlaceholderText(QStringLiteral("在全部章节的章名和正文中查找"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("替换为"));
    m_caseSensitive = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_caseSensitive->setObjectName(QStringLiteral("区分大小写"));
    m_regex = new QCheckBox(QStringLiteral("正则表达式"), this);
    m_regex->setObjectName(QStringLiteral("正则表达式"));
    m_width = new QCheckBox(QStringLiteral("全半角视为相同"), this);
    m_width->setObjectName(QStringLiteral("全半角视为相同"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("搜索结果统计"));
    m_summary->setTextFormat(Qt::PlainText);
    m_model = new SearchResultModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("搜索结果"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new SearchResultDelegate(m_view));
    // Every row is one line: one measured row sizes them all, however many hits there are.
    m_view->setUniformItemSizes(true);
    // Ticking still works: the delegate handles a click on a check box in its editorEvent(), which
    // edit triggers do not govern.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_replaceButton = new QPushButton(QStringLiteral("全部替换"), this);
    m_replaceButton->setObjectName(QStringLiteral("全部替换"));
    m_undoButton = new QPushButton(QStringLiteral("撤销这次替换"), this);
    m_undoButton->setObjectName(QStringLiteral("撤销这次替换"));
    m_undoButton->setEnabled(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("替换状态"));
    // Chapter and file names appear here, and a name such as <b>1</b> must show as it is, not be
    // read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("查找"), this), 0, 0);
    grid->addWidget(m_query, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("替换为"), this), 1, 0);
    grid->addWidget(m_replacement, 1, 1);
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addWidget(m_caseSensitive);
    optionsRow->addWidget(m_regex);
    optionsRow->addWidget(m_width);
    optionsRow->addStretch(1);
    optionsRow->addWidget(m_replaceButton);
    optionsRow->addWidget(m_undoButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(optionsRow);
    layout->addWidget(m_summary);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    setTabOrder(m_query, m_replacement);

    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingPauseMs);
    connect(&m_typing, &QTimer::timeout, this, &NovelSearchWindow::search);
    // textEdited comes from the author's own edits, not from setText(). Each edit restarts the
    // timer, so keys at 0, 100 and 200 ms lead to one search at about 350 ms.
    connect(m_query, &QLineEdit::textEdited, &m_typing, qOverload<>(&QTimer::start));
    for (QCheckBox *option : {m_caseSensitive, m_regex, m_width})
        connect(option, &QCheckBox::toggled, this, &NovelSearchWindow::search);
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { jumpToRow(index.row()); });
    connect(m_replaceButton, &QPushButton::clicked, this, &NovelSearchWindow::replaceTicked);
    connect(m_undoButton, &QPushButton::clicked, this, &NovelSearchWindow::undoReplacement);
    // A tick changes the count in the summary. setResults() resets the model without sending this
    // signal, which is why search() calls showSummary() itself.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &NovelSearchWindow::showSummary);
    connect(addWindowCommand(this, QStringLiteral("全文搜索"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}),
            &QAction::triggered, this, &NovelSearchWindow::bringForward);
    connect(addWindowCommand(this, QStringLiteral("替换全部"),
                        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Enter)}),
            &QAction::triggered, this, &NovelSearchWindow::replaceTicked);
    connect(addWindowCommand(this, QStringLiteral("撤销替换"), {QKeySequence::Undo}), &QAction::triggered, this,
            &NovelSearchWindow::undoReplacement);
    // Both boxes pass their events through eventFilter() first, which decides when a key acts on
    // the window instead of the box.
    m_query->installEventFilter(this);
    m_replacement->installEventFilter(this);
}

NovelSearchWindow::~NovelSearchWindow() = default;

void NovelSearchWindow::bringForward()
{
    show();
    raise();
    activateWindow();
    m_query->setFocus(Qt::ShortcutFocusReason);
    m_query->selectAll();
}

SearchOptions NovelSearchWindow::options() const
{
    // Three bools in a row: a swapped pair would still compile, so the order must stay that of
    // SearchOptions.
    return SearchOptions{m_caseSensitive->isChecked(), m_regex->isChecked(), m_width->isChecked()};
}

void NovelSearchWindow::search()
{
    // A search started by an option or a key makes the waiting one needless.
    m_typing.stop();
    // Dropped before compiling, so a query that does not compile leaves no pattern and
    // replaceTicked() returns at once instead of using the previous one.
    m_pattern.reset();
    Result<SearchPattern> pattern = SearchPattern::compile(m_query->text(), options());
    if (!pattern) {
        m_model->setResults({});
        m_summary->setText(pattern.message());
        return;
    }
    m_pattern = std::move(pattern).value();
    Result<SearchResults> results = m_search->search(*m_pattern);
    if (!results) {
        // The pattern stays set here, but the emptied model has no ticked hit, so a replace stops
        // at its message that nothing is ticked.
        m_model->setResults({});
        m_summary->setText(results.message());
        return;
    }
    // New results also put the ticks back to their defaults; what the author ticked or unticked
    // before is lost.
    m_model->setResults(std::move(results).value());
    showSummary();
}

void NovelSearchWindow::showSummary()
{
    if (!m_pattern) {
        m_summary->clear();
        return;
    }
    const SearchResults &results = m_model->results();
    const int hits = results.hitCount(SearchGroup::Chapters);
    QString text = hits == 0 ? QStringLiteral("章节中没有找到")
                             : QStringLiteral("共 %1 处，分布在 %2 章")
                                   .arg(groupedNumber(hits), groupedNumber(results.itemCount(SearchGroup::Chapters)));
    if (const int files = results.hitCount(SearchGroup::FinishedFiles))
        text += QStringLiteral("；小说文件 %1 处").arg(groupedNumber(files));
    if (const int recycled = results.hitCount(SearchGroup::RecycleBin))
        text += QStringLiteral("；回收站 %1 处").arg(groupedNumber(recycled));
    const int ticked = m_model->tickedHitCount();
    // The ticked count shows only when it differs from all hits outside the recycle bin. With 10
    // hits in chapters, 3 in files and 2 in the bin, 15 - 2 = 13; the default ticks are the 10 in
    // chapters, so “（已勾选 10 处）” is added.
    if (ticked != int(results.hits.size()) - results.hitCount(SearchGroup::RecycleBin))
        text += QStringLiteral("（已勾选 %1 处）").arg(groupedNumber(ticked));
    m_summary->setText(text);
}

void NovelSearchWindow::say(const QString &message, bool trouble)
{
    QPalette palette = m_status->palette();
    // Set on every call, so the red of an earlier trouble does not stay on the next plain message.
    palette.setColor(QPalette::WindowText, trouble ? Qt::red : Qt::black);
    m_status->setPalette(palette);
    m_status->setText(message);
}

void NovelSearchWindow::jumpToRow(int row)
{
    // A hit row gives its own hit, a chapter or file row its first one, and a group title or a row
    // out of range -1.
    const int hitIndex = m_model->hitAt(row);
    if (hitIndex < 0)
        return;
    const SearchResults &results = m_model->results();
    const SearchHit &hit = results.hits[size_t(hitIndex)];
    const SearchItem &item = results.items[size_t(hit.item)];
    // Only chapters have a row in the writing window's list; for other groups the status line says
    // where the hit is.
    if (item.group != SearchGroup::Chapters) {
        say(item.group == SearchGroup::RecycleBin
                ? QStringLiteral("这一处在回收站的“%1”中：在“历史版本”的“回收站”里恢复后才能打开。").arg(item.name)
                : QStringLiteral("这一处在小说文件“%1”中，不在章节列表里。").arg(item.name));
        return;
    }
    // The position counts from 1 and the jump's row from 0: the chapter listed as “12.” is row 11.
    m_jump(item.position - 1, hit.field, hit.offset, hit.length);
}

// Builds the whole plan in memory before anything is written: the new texts, then the question,
// then the chapters, then the files. Every return up to and including the question leaves the
// novel as it was.
void NovelSearchWindow::replaceTicked()
{
    if (!m_pattern)
        return;
    const SearchResults &results = m_model->results();
    QList<ChapterChange> changes;
    QList<FileChange> files;
    int hits = 0;
    std::vector<TextMatch> inName;
    std::vector<TextMatch> inText;
    for (const SearchItem &item : results.items) {
        if (item.group == SearchGroup::RecycleBin)
            continue;
        inName.clear();
        inText.clear();
        // The hits of an item lie side by side: firstHit 4 with hitCount 3 means hits 4, 5 and 6.
        // Names and texts are collected apart because an offset counts within its own field.
        for (int h = item.firstHit; h < item.firstHit + item.hitCount; ++h) {
            if (!m_model->isTicked(h))
                continue;
            const SearchHit &hit = results.hits[size_t(h)];
            (hit.field == SearchField::Name ? inName : inText).push_back(TextMatch{hit.offset, hit.length});
        }
        const int count = int(inName.size() + inText.size());
        if (count == 0)
            continue;
        hits += count;
        const QString replacement = m_replacement->text();
        if (item.group == SearchGroup::Chapters) {
            changes.append(ChapterChange{item.key, item.name, item.text,
                                         replaceMatches(*m_pattern, item.name, inName, replacement),
                                         replaceMatches(*m_pattern, item.text, inText, replacement), count});
        } else {
            // The offsets were found in item.text and fit the file only while it still decodes to
            // that same text. One file changed since the search stops the entire replace, before
            // any chapter is written.
            FinishedFile file = FinishedFiles::decode(item.path, readWholeFile(item.path));
            if (file.text != item.text) {
                say(QStringLiteral("小说文件“%1”在搜索之后已改动，请重新搜索后再替换。").arg(item.name), true);
                return;
            }
            files.append(FileChange{file, replaceMatches(*m_pattern, item.text, inText, replacement)});
        }
    }
    // Five ticks in three chapters and two in one file give 4 items and 7 hits; the question then
    // reads “将在 4 章替换 7 处”, with the file counted among the chapters.
    const int items = int(changes.size() + files.size());
    if (hits == 0) {
        say(QStringLiteral("没有勾选要替换的地方。"));
        return;
    }
    const QString plan = QStringLiteral("将在 %1 章替换 %2 处").arg(groupedNumber(items), groupedNumber(hits));
    if (!showMessage(this,
                     QStringLiteral("%1：\n“%2” → “%3”\n\n替换前每一章都会先存一个版本，可以撤销。")
                         .arg(plan, m_query->text(), m_replacement->text()),
                     MessageStyle::ConfirmExclamation, QStringLiteral("全文搜索")))
        return;
    // Chapters go before files: if this fails, no file has been rewritten yet, and m_done still
    // holds the replace before this one.
    Result<NovelReplacement> done =
        m_editor->replace(changes, m_query->text(), m_replacement->text());
    if (!done) {
        say(done.message(), true);
        search();
        return;
    }
    QStringList failed;
    QList<FileChange> filesDone;
    for (const FileChange &change : files) {
        // Each file is written on its own, so one can fail after others succeeded. Only the
        // written ones go into m_filesDone, which is what the undo works through; the rest are
        // named in the message.
        if (const Result<> written = FinishedFiles::rewrite(change.file, change.newText); written)
            filesDone.append(change);
        else
            failed.append(written.message());
    }
    // Takes the place of the previous record, so only the latest replace can be undone.
    m_done = std::move(done).value();
    m_filesDone = filesDone;
    m_doneItems = int(m_done->chapters.size() + filesDone.size());
    m_undoButton->setEnabled(true);
    QString message = QStringLiteral("已在 %1 章替换 %2 处").arg(groupedNumber(m_doneItems), groupedNumber(hits));
    if (!failed.isEmpty())
        message += QStringLiteral("；以下文件未能改写：") + failed.join(QStringLiteral("；"));
    say(message, !failed.isEmpty());
    search();
    // Back in this window with the results focused: Ctrl+Z takes the replace back at once.
    activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}

void NovelSearchWindow::undoReplacement()
{
    // The undo shortcut does not depend on the button being enabled, so a call with nothing to
    // undo ends here.
    if (!m_done)
        return;
    QStringList changed = m_editor->changedSince(*m_done);
    QList<FileChange> filesBack;
    QStringList filesChanged;
    // A file that still decodes to the text the replace gave it can go back. One edited since then
    // is left alone and named in the closing message, so no question is needed for it.
    for (const FileChange &change : m_filesDone) {
        const FinishedFile now = FinishedFiles::decode(change.file.path, readWholeFile(change.file.path));
        if (now.text == change.newText)
            filesBack.append(change);
        else
            filesChanged.append(change.file.name);
    }
    // Changed chapters, unlike changed files, do go back to their earlier text, so the author is
    // asked first.
    if (!changed.isEmpty()) {
        const QString question =
            QStringLiteral("以下章节在替换之后又有改动：\n%1\n\n撤销这次替换会让它们回到替换前的内容，现在的内容先存为版本（在“历史版本”里找回）。仍要撤销吗？")
                .arg(changed.join(u'\n'));
        if (!showMessage(this, question, MessageStyle::ConfirmExclamation, QStringLiteral("撤销这次替换")))
            return;
    }
    // On failure the records of the replace are kept and no file has been put back, so the undo
    // can be tried again.
    if (const Result<> undone = m_editor->undo(*m_done); !undone) {
        say(undone.message(), true);
        return;
    }
    // change.file still holds the text decoded before the replace, so writing that text restores
    // it.
    for (const FileChange &change : filesBack)
        FinishedFiles::rewrite(change.file, change.file.text);
    m_done.reset();
    m_filesDone.clear();
    m_undoButton->setEnabled(false);
    QString message = QStringLiteral("已撤销这次替换");
    if (!changed.isEmpty())
        message += QStringLiteral("；替换后又改动过的章节（改动已存为版本）：") + changed.join(QStringLiteral("、"));
    if (!filesChanged.isEmpty())
        message += QStringLiteral("；替换后又改动过、未改回的小说文件：") + filesChanged.join(QStringLiteral("、"));
    say(message);
    search();
}

bool NovelSearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    // Cast before the type is known, so key may be read only behind a check of the event type, as
    // both uses below do.
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+Z undoes the typing in a box first; with nothing left there, the replace.
    if (event->type() == QEvent::ShortcutOverride && key->matches(QKeySequence::Undo) && !box->isUndoAvailable()) {
        // Qt sends ShortcutOverride to ask whether the focused widget wants the key for itself.
        // Ignoring the event and returning true keeps the box from claiming Ctrl+Z, so it reaches
        // the window's undo command.
        event->ignore();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Searches without waiting for the typing pause and goes to the first hit. When that hit lies
    // outside the chapters, jumpToRow() just says where it is.
    if (box == m_query && isEnter(key->key()) && key->modifiers() == Qt::NoModifier) {
        search();
        const int first = m_model->firstHitRow();
        if (first >= 0) {
            m_view->setCurrentIndex(m_model->index(first));
            jumpToRow(first);
        }
        return true;
    }
    // Moves from either box into the results. It searches only if typing is still waiting for its
    // pause, so that the list matches the query; otherwise a new search would needlessly reset the
    // ticks.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
        if (m_typing.isActive())
            search();
        const int first = m_model->firstHitRow();
        if (first >= 0)
            m_view->setCurrentIndex(m_model->index(first));
        m_view->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace aurvane
