#include "writer/writing_aids.h"

#include "platform/gui/message_box.h"
#include "widgets/count_label.h"
#include "writer/auto_save_timer.h"
#include "writer/chapter_complete_group.h"
#include "writer/chapter_paragraphs.h"
#include "writer/model/half_width.h"
#include "writer/model/word_statistics.h"
#include "writer/tools_menu.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace aurvane {

WritingAids::WritingAids(QWidget *window, QPlainTextEdit *content, ChapterParagraphs *paragraphs, QLineEdit *name,
                         QListWidget *list, CountLabel *countLabel)
    : QObject(window)
    , m_window(window)
    , m_content(content)
    , m_name(name)
{
    m_menuBar = new QMenuBar(window);
    m_menuBar->setObjectName(QStringLiteral("菜单"));
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->hide();
    m_chapterComplete = addMenuItem(QStringLiteral("本章完成"), writingMenuShortcut(WritingCommand::ChapterComplete));
    m_statistics = addMenuItem(QStringLiteral("字数详细统计"), writingMenuShortcut(WritingCommand::Statistics));
    m_wideList = addMenuItem(QStringLiteral("章节目录查看"), writingMenuShortcut(WritingCommand::WideList));
    m_history = addMenuItem(QStringLiteral("F9历史版本"), writingMenuShortcut(WritingCommand::History));
    m_autoSave = addMenuItem(QStringLiteral("自动保存内容"), QKeySequence());
    m_autoSave->setCheckable(true);
    m_autoSave->setChecked(true);

    auto *group = new ChapterCompleteGroup(window, content);
    connect(m_chapterComplete, &QAction::triggered, group, &ChapterCompleteGroup::open);
    connect(m_statistics, &QAction::triggered, this, &WritingAids::showStatistics);
    connect(m_wideList, &QAction::triggered, this, &WritingAids::wideListRequested);
    connect(m_history, &QAction::triggered, this, &WritingAids::historyRequested);

    // The live count: the paragraphs keep it, a change brings the total.
    countLabel->setText(QString::number(paragraphs->totals().characters));
    connect(paragraphs, &ChapterParagraphs::changed, countLabel, [countLabel](const ParagraphChange &change) {
        countLabel->showText(QString::number(change.totals.characters));
    });

    m_autoSaveTimer = new AutoSaveTimer(this, paragraphs, m_autoSave);
    m_tools = new ToolsMenu(window, m_menuBar, content);

    auto *keys = new WritingKeys(content, name, list, this);
    connect(keys, &WritingKeys::commandRequested, this, &WritingAids::run);
}

QAction *WritingAids::addMenuItem(const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = m_menuBar->addAction(caption);
    action->setObjectName(caption);
    action->setShortcut(shortcut);
    // The menu bar stays hidden; on the window the shortcuts still work.
    m_window->addAction(action);
    return action;
}

void WritingAids::run(WritingCommand command)
{
    switch (command) {
    case WritingCommand::SelectAll:
        m_content->selectAll();
        break;
    case WritingCommand::ChapterComplete:
        m_chapterComplete->trigger();
        break;
    case WritingCommand::Statistics:
        m_statistics->trigger();
        break;
    case WritingCommand::WideList:
        m_wideList->trigger();
        break;
    case WritingCommand::History:
        m_history->trigger();
        break;
    case WritingCommand::Hide:
        Q_EMIT hideRequested();
        break;
    case WritingCommand::Paragraph:
        addParagraph();
        break;
    case WritingCommand::DaySettings:
        break; // only the menu's own shortcut, which the daily figures add with their item
    }
}

void WritingAids::addParagraph()
{
    // Where the typed line break went: the empty line and the indent follow it at the caret, so an
    // Enter in the middle of the chapter leaves the author in the passage being edited.
    QTextCursor cursor = m_content->textCursor();
    cursor.clearSelection();
    cursor.insertText(QStringLiteral("\n    "));
    m_content->setTextCursor(cursor);
    m_content->ensureCursorVisible();
}

QString WritingAids::convertToHalfWidth()
{
    const QString text = m_content->toPlainText();
    const QString converted = toHalfWidth(text);
    if (converted == text)
        return text;
    Q_EMIT aboutToConvertToHalfWidth();
    // One undoable edit; the text keeps its length, so caret, selection and scroll position stay.
    const int anchor = m_content->textCursor().anchor();
    const int position = m_content->textCursor().position();
    const int vertical = m_content->verticalScrollBar()->value();
    const int horizontal = m_content->horizontalScrollBar()->value();
    QTextCursor all(m_content->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(converted);
    all.endEditBlock();
    QTextCursor after(m_content->document());
    after.setPosition(anchor);
    after.setPosition(position, QTextCursor::KeepAnchor);
    m_content->setTextCursor(after);
    m_content->verticalScrollBar()->setValue(vertical);
    m_content->horizontalScrollBar()->setValue(horizontal);
    return converted;
}

void WritingAids::showStatistics()
{
    // One snapshot, one pass: what is counted is exactly the text written back.
    const WordStatistics statistics = scanWordStatistics(convertToHalfWidth());
    showMessage(m_window, wordStatisticsMessage(statistics), MessageStyle::Plain, wordStatisticsTitle());
}

} // namespace aurvane
