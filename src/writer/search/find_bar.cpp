/*
 * Searches the chapter on screen and replaces in it, from a bar that is hidden rather than
 * destroyed when closed. The query and the three options are compiled into a pattern by refind,
 * which fills the list of hits and picks the current one; moving, replacing, marking and the
 * status line all work from that list. Hits are offsets into the chapter's plain text, so an edit
 * makes them stale: the bar's own replacements search again at once, and typing in the chapter
 * does so after a pause. The list must stay sorted by offset, since it is searched by halving.
 */
#include "writer/search/find_bar.h"

#include "writer/search/window_command.h"

#include "writer/chapter_paragraphs.h"
#include "writer/writing_keys.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace aurvane {

namespace {
// Marks beyond this many in sight would only slow the painting of a screen that shows fewer.
constexpr int kMostMarks = 2000;
// The chapter changed under the open bar: its hits are found again once typing pauses this long.
constexpr int kRefindAfterTypingMs = 300;

// The main Enter key and the one on the keypad have different codes.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

FindBar::FindBar(QWidget *window, QPlainTextEdit *content, ChapterParagraphs *paragraphs, QMenuBar *menu)
    : QWidget(window)
    , m_content(content)
{
    setObjectName(QStringLiteral("查找栏"));
    setAutoFillBackground(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);

    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("查找内容"));
    m_query->setPlaceholderText(QStringLiteral("查找"));
    m_caseSensitive = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_caseSensitive->setObjectName(QStringLiteral("区分大小写"));
    m_regex = new QCheckBox(QStringLiteral("正则表达式"), this);
    m_regex->setObjectName(QStringLiteral("正则表达式"));
    m_width = new QCheckBox(QStringLiteral("全半角视为相同"), this);
    m_width->setObjectName(QStringLiteral("全半角视为相同"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("查找状态"));
    // Plain text keeps a message holding something like <b> from being read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(160);
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("关闭查找"));
    // Without focus of its own the button leaves the caret in the field when clicked.
    close->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(QStringLiteral("查找"), this), 0, 0);
    grid->addWidget(m_query, 0, 1);
    grid->addWidget(m_caseSensitive, 0, 2);
    grid->addWidget(m_regex, 0, 3);
    grid->addWidget(m_width, 0, 4);
    grid->addWidget(m_status, 0, 5);
    grid->addWidget(close, 0, 6);

    m_replaceRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_replaceRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_replacement = new QLineEdit(m_replaceRow);
    m_replacement->setObjectName(QStringLiteral("替换为"));
    m_replacement->setPlaceholderText(QStringLiteral("替换为"));
    auto *replaceOne = new QPushButton(QStringLiteral("替换"), m_replaceRow);
    replaceOne->setObjectName(QStringLiteral("替换"));
    auto *replaceEvery = new QPushButton(QStringLiteral("全部替换"), m_replaceRow);
    replaceEvery->setObjectName(QStringLiteral("全部替换"));
    row->addWidget(m_replacement, 1);
    row->addWidget(replaceOne);
    row->addWidget(replaceEvery);
    m_replaceLabel = new QLabel(QStringLiteral("替换为"), this);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replaceRow, 1, 1, 1, 6);
    grid->setColumnStretch(1, 1);
    setTabOrder(m_query, m_replacement);

    // The filter sees Enter and Esc before the fields and the window do.
    m_query->installEventFilter(this);
    m_replacement->installEventFilter(this);
    // Each keystroke searches from where the bar was opened, not from the last hit. Otherwise a
    // query typed letter by letter would creep forward through the chapter. Only the author's
    // typing sends textEdited; text set by open does not, and open searches by itself.
    connect(m_query, &QLineEdit::textEdited, this, [this] { refind(m_origin); });
    for (QCheckBox *option : {m_caseSensitive, m_regex, m_width})
        connect(option, &QCheckBox::toggled, this, [this] { refind(m_origin); });
    connect(close, &QPushButton::clicked, this, &FindBar::closeBar);
    connect(replaceOne, &QPushButton::clicked, this, &FindBar::replaceCurrent);
    connect(replaceEvery, &QPushButton::clicked, this, &FindBar::replaceAll);

    m_textChanged.setSingleShot(true);
    m_textChanged.setInterval(kRefindAfterTypingMs);
    connect(&m_textChanged, &QTimer::timeout, this, [this] {
        // The author typed: the hits follow, the caret stays where the author is.
        if (isVisible())
            refind(-1);
    });
    // The chapter's one reader of changed paragraphs tells of every edit; nothing runs while the bar is shut.
    connect(paragraphs, &ChapterParagraphs::changed, this, [this] {
        // Edits made by the bar's own replacing are skipped here, because those methods search
        // again themselves. Each further change restarts the wait.
        if (isVisible() && !m_changingText)
            m_textChanged.start();
    });
    // Only hits in sight carry marks, so scrolling has to build them again.
    connect(content->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isVisible())
            markHitsInSight();
    });

    connect(addWindowCommand(window, QStringLiteral("查找"), {QKeySequence(Qt::CTRL | Qt::Key_F)}, menu), &QAction::triggered,
            this, &FindBar::openFind);
    connect(addWindowCommand(window, QStringLiteral("替换"), {QKeySequence(Qt::CTRL | Qt::Key_H)}, menu), &QAction::triggered,
            this, &FindBar::openReplace);
    // With the bar shut this only opens it. Opening already selects the first hit at or after the
    // caret, and a step on top would skip that one.
    connect(addWindowCommand(window, QStringLiteral("查找下一个"), {QKeySequence(Qt::Key_F3)}, menu), &QAction::triggered,
            this, [this] { isVisible() ? findNext() : openFind(); });
    connect(addWindowCommand(window, QStringLiteral("查找上一个"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, menu),
            &QAction::triggered, this, [this] { isVisible() ? findPrevious() : openFind(); });
    // A child not hidden explicitly would appear together with its window.
    hide();
}

bool FindBar::replacing() const
{
    return isVisible() && m_replaceRow->isVisible();
}

void FindBar::openFind()
{
    open(false);
}

void FindBar::openReplace()
{
    open(true);
}

QString FindBar::selectedQuery() const
{
    // selectedText puts U+2029 where a paragraph ends, not a newline, so that is the character to
    // look for.
    const QString selected = m_content->textCursor().selectedText();
    // A selection over several paragraphs is no query.
    return selected.contains(QChar::ParagraphSeparator) ? QString() : selected;
}

// Also runs when the bar is already open, for instance to add the replace row. The bar must be
// shown before the search, since marks are drawn only while it is visible.
void FindBar::open(bool withReplace)
{
    m_replaceRow->setVisible(withReplace);
    m_replaceLabel->setVisible(withReplace);
    // The selection becomes the query only while the chapter has the focus. With the focus in the
    // bar, the selection is usually the current hit, and taking it would overwrite a typed regular
    // expression with the text it matched.
    if (const QString selected = selectedQuery(); !selected.isEmpty() && m_content->hasFocus())
        m_query->setText(selected);
    // The start of the selection, not its end: with a word selected at 40 to 42, the search begins
    // at 40 and finds that very word first.
    m_origin = m_content->textCursor().selectionStart();
    show();
    raise();
    Q_EMIT shownChanged();
    m_query->setFocus(Qt::ShortcutFocusReason);
    m_query->selectAll();
    refind(m_origin);
}

SearchOptions FindBar::options() const
{
    return SearchOptions{m_caseSensitive->isChecked(), m_regex->isChecked(), m_width->isChecked()};
}

// From 0 up, `from` is an offset and the caret jumps to the hit chosen. A negative value means the
// chapter changed: the hit is counted from the caret, which stays where it is. All state of the
// former search is dropped first, so a pattern that fails to compile leaves no hits, no current
// hit and an error to show.
void FindBar::refind(int from)
{
    m_textChanged.stop();
    m_hits.clear();
    m_current = -1;
    m_pattern.reset();
    m_error.clear();
    Result<SearchPattern> compiled = SearchPattern::compile(m_query->text(), options());
    if (compiled) {
        m_pattern = std::move(compiled).value();
        // Plain text has one character for each paragraph break, as the document does, so offsets
        // in it serve as cursor positions.
        m_pattern->findAll(m_content->toPlainText(), m_hits);
    } else {
        m_error = compiled.message();
    }
    if (!m_hits.empty()) {
        // The current hit: the first at or after `from` (after the caret when the text changed).
        const int at = from >= 0 ? from : m_content->textCursor().selectionStart();
        const auto first = std::lower_bound(m_hits.begin(), m_hits.end(), at,
                                            [](const TextMatch &hit, int offset) { return hit.offset < offset; });
        // Past the last hit the first one is taken. With hits at 5, 20 and 40, from 25 gives index
        // 2 and from 41 gives index 0.
        const int index = first == m_hits.end() ? 0 : int(first - m_hits.begin());
        if (from >= 0) {
            moveTo(index, true, false);
            return;
        }
        m_current = index;
    }
    markHitsInSight();
    showStatus();
}

// The index must lie within the hits. `forward` only chooses the wording of the note and counts
// only when `wrapped` is set.
void FindBar::moveTo(int index, bool forward, bool wrapped)
{
    // Set before the cursor moves, because scrolling to the hit redraws the marks and they need
    // the new current one.
    m_current = index;
    const TextMatch hit = m_hits[size_t(index)];
    QTextCursor cursor(m_content->document());
    cursor.setPosition(hit.offset);
    cursor.setPosition(hit.offset + hit.length, QTextCursor::KeepAnchor);
    m_content->setTextCursor(cursor);
    m_content->ensureCursorVisible();
    markHitsInSight();
    if (!wrapped)
        showStatus();
    else
        showStatus(forward ? QStringLiteral("已到末尾，从头开始") : QStringLiteral("已到开头，从末尾开始"));
}

// While the selection still starts at the current hit, the next index is taken. If the author has
// moved away, the search goes from the end of the selection: with hits at 5, 20 and 40 and the
// caret at 25 it goes to 40, and with the caret at 50 it wraps to 5.
void FindBar::findNext()
{
    if (m_hits.empty()) {
        showStatus();
        return;
    }
    const QTextCursor caret = m_content->textCursor();
    const bool onCurrent = m_current >= 0 && caret.selectionStart() == m_hits[size_t(m_current)].offset;
    int next;
    if (onCurrent) {
        next = m_current + 1;
    } else {
        const auto first = std::lower_bound(m_hits.begin(), m_hits.end(), caret.selectionEnd(),
                                            [](const TextMatch &hit, int offset) { return hit.offset < offset; });
        next = int(first - m_hits.begin());
    }
    const bool wrapped = next >= int(m_hits.size());
    moveTo(wrapped ? 0 : next, true, wrapped);
}

// Mirrors findNext, but looks from the start of the selection and takes the hit before it. With
// hits at 5, 20 and 40, a caret at 25 finds index 2 and steps back to 20; a caret at 3 gives -1
// and wraps to 40.
void FindBar::findPrevious()
{
    if (m_hits.empty()) {
        showStatus();
        return;
    }
    const QTextCursor caret = m_content->textCursor();
    const bool onCurrent = m_current >= 0 && caret.selectionStart() == m_hits[size_t(m_current)].offset;
    int previous;
    if (onCurrent) {
        previous = m_current - 1;
    } else {
        const auto first = std::lower_bound(m_hits.begin(), m_hits.end(), caret.selectionStart(),
                                            [](const TextMatch &hit, int offset) { return hit.offset < offset; });
        previous = int(first - m_hits.begin()) - 1;
    }
    const bool wrapped = previous < 0;
    moveTo(wrapped ? int(m_hits.size()) - 1 : previous, false, wrapped);
}

// Works on the current hit, wherever the caret is. The replacement is computed before the edit,
// while the hit's offsets still fit the text.
void FindBar::replaceCurrent()
{
    if (!m_pattern || m_current < 0)
        return;
    const TextMatch hit = m_hits[size_t(m_current)];
    const QString replacement = m_pattern->replacementFor(m_content->toPlainText(), hit, m_replacement->text());
    m_changingText = true;
    QTextCursor cursor(m_content->document());
    cursor.setPosition(hit.offset);
    cursor.setPosition(hit.offset + hit.length, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    m_changingText = false;
    // On to the next hit after the replaced text.
    refind(hit.offset + int(replacement.size()));
}

// The signal goes out before anything changes, so a listener still sees the old text.
void FindBar::replaceAll()
{
    if (!m_pattern || m_hits.empty())
        return;
    Q_EMIT aboutToReplaceAll();
    // Every replacement is computed from this copy, as the document shifts under the loop while
    // the hits keep the offsets of the old text.
    const QString text = m_content->toPlainText();
    const int count = int(m_hits.size());
    m_changingText = true;
    // One undo step; from the last hit back, so the offsets of those before stay right.
    QTextCursor cursor(m_content->document());
    cursor.beginEditBlock();
    for (auto hit = m_hits.rbegin(); hit != m_hits.rend(); ++hit) {
        cursor.setPosition(hit->offset);
        cursor.setPosition(hit->offset + hit->length, QTextCursor::KeepAnchor);
        cursor.insertText(m_pattern->replacementFor(text, *hit, m_replacement->text()));
    }
    cursor.endEditBlock();
    m_changingText = false;
    refind(-1);
    const QString done = QStringLiteral("已替换 %1 处").arg(count);
    // The new text may itself match: replacing 3 times a with aa leaves 6 hits, and their status
    // follows the count of replacements.
    m_status->setText(m_hits.empty() ? done : done + QStringLiteral("；") + m_status->text());
}

// The pending search is stopped and the marks are cleared here, because neither is looked after
// while the bar is hidden.
void FindBar::closeBar()
{
    m_textChanged.stop();
    hide();
    m_content->setExtraSelections({});
    Q_EMIT shownChanged();
    // Back to the chapter with the current hit selected, where the author can go on at once.
    if (m_current >= 0 && m_current < int(m_hits.size())) {
        const TextMatch hit = m_hits[size_t(m_current)];
        QTextCursor cursor(m_content->document());
        // The last position a cursor can take is characterCount() - 1, as the count includes the
        // final paragraph end. Both ends are held to it in case the chapter has become shorter
        // since the search.
        cursor.setPosition(qMin(hit.offset, m_content->document()->characterCount() - 1));
        cursor.setPosition(qMin(hit.offset + hit.length, m_content->document()->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        m_content->setTextCursor(cursor);
    }
    focusKeepingCaret(m_content);
}

// Takes whole paragraphs, from the one at the top of the view to the one at the bottom, so a hit
// in a partly visible paragraph is marked too. Setting the list replaces the former marks, and an
// empty list removes them.
void FindBar::markHitsInSight()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (isVisible() && !m_hits.empty()) {
        const QRect sight = m_content->viewport()->rect();
        const int start = m_content->cursorForPosition(sight.topLeft()).block().position();
        const QTextBlock last = m_content->cursorForPosition(sight.bottomRight()).block();
        const int end = last.position() + last.length();
        // Compares the ends of the hits, so one reaching into view is kept. With a start of 100, a
        // hit at 95 of length 3 is skipped and one of length 5 is kept.
        auto hit = std::lower_bound(m_hits.begin(), m_hits.end(), start,
                                    [](const TextMatch &h, int offset) { return h.offset + h.length < offset; });
        QTextCharFormat each;
        each.setBackground(QColor(255, 230, 128));
        QTextCharFormat current;
        current.setBackground(QColor(255, 150, 50));
        current.setForeground(Qt::black);
        for (; hit != m_hits.end() && hit->offset <= end && marks.size() < kMostMarks; ++hit) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(m_content->document());
            mark.cursor.setPosition(hit->offset);
            mark.cursor.setPosition(hit->offset + hit->length, QTextCursor::KeepAnchor);
            mark.format = int(hit - m_hits.begin()) == m_current ? current : each;
            marks.append(mark);
        }
    }
    m_content->setExtraSelections(marks);
}

// An error goes before the other cases and is repeated as a tooltip, which a valid query clears.
// An empty query shows nothing rather than "无结果". The index counts from 0 and the display from 1,
// so index 0 of 12 reads "第 1 / 12 处".
void FindBar::showStatus(const QString &wrapNote)
{
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, m_error.isEmpty() ? Qt::black : Qt::red);
    m_status->setPalette(palette);
    m_status->setToolTip(m_error);
    if (!m_error.isEmpty()) {
        m_status->setText(m_error);
        return;
    }
    if (m_query->text().isEmpty()) {
        m_status->clear();
        return;
    }
    if (m_hits.empty()) {
        m_status->setText(QStringLiteral("无结果"));
        return;
    }
    QString text = m_current >= 0 ? QStringLiteral("第 %1 / %2 处").arg(m_current + 1).arg(m_hits.size())
                                   : QStringLiteral("共 %1 处").arg(m_hits.size());
    if (!wrapNote.isEmpty())
        text += QStringLiteral("（%1）").arg(wrapNote);
    m_status->setText(text);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_query || watched == m_replacement) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Drops the keypad flag, which would make the comparison with Ctrl+Alt below fail for the
        // keypad's Enter.
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        if (key->key() == Qt::Key_Escape) {
            closeBar(); // only the bar: the writing window stays
            return true;
        }
        if (isEnter(key->key())) {
            // The order decides: Ctrl+Alt+Enter replaces all from either field, any other Enter in
            // the replacement field replaces one hit, and only in the query field does Shift
            // choose the direction.
            if (held == (Qt::ControlModifier | Qt::AltModifier))
                replaceAll();
            else if (watched == m_replacement)
                replaceCurrent();
            else if (held & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace aurvane
