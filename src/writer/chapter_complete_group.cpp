#include "writer/chapter_complete_group.h"

#include "platform/gui/message_box.h"
#include "storage/chapter_files.h"
#include "writer/model/chapter_name.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace aurvane {
namespace {
QPushButton *makeButton(QWidget *parent, const QString &objectName, const QString &caption, const QRect &bounds)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(bounds);
    // Enter elsewhere in the window must not press these.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

ChapterCompleteGroup::ChapterCompleteGroup(QWidget *window, QPlainTextEdit *content)
    : QGroupBox(QStringLiteral("请确认章节名称"), window)
    , m_content(content)
{
    setObjectName(QStringLiteral("分组框1"));
    setGeometry(324, 120, 288, 128);
    // Opaque, with the window's texture: its caption and hint lie over the chapter text, not mixed with it.
    setAutoFillBackground(true);

    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("编辑框2"));
    m_nameBox->setGeometry(48, 40, 200, 32);
    // The group leaves the focus where it was; the hint tells the keyboard's way into the name box.
    auto *hint = new QLabel(QStringLiteral("再按 F10 输入章名"), this);
    hint->setObjectName(QStringLiteral("章名提示"));
    hint->setGeometry(48, 20, 200, 18);
    QFont hintFont = hint->font();
    hintFont.setPixelSize(12);
    hint->setFont(hintFont);
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    hint->setPalette(hintPalette);
    m_confirmButton = makeButton(this, QStringLiteral("超级按钮1"), QStringLiteral("确认"), QRect(71, 88, 61, 32));
    m_cancelButton = makeButton(this, QStringLiteral("超级按钮2"), QStringLiteral("取消"), QRect(167, 88, 61, 32));
    connect(m_confirmButton, &QPushButton::clicked, this, &ChapterCompleteGroup::confirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &ChapterCompleteGroup::cancel);
    connect(m_nameBox, &QLineEdit::returnPressed, this, &ChapterCompleteGroup::confirm);

    hide();
}

void ChapterCompleteGroup::open()
{
    if (isVisible()) {
        m_nameBox->setFocus(Qt::ShortcutFocusReason);
        m_nameBox->selectAll();
        return;
    }
    showGroup();
}

void ChapterCompleteGroup::showGroup()
{
    show();
    raise();
}

void ChapterCompleteGroup::confirm()
{
    const QString name = m_nameBox->text();
    const ChapterNameCheck check = checkChapterName(name);
    if (check.verdict == ChapterNameCheck::Verdict::Empty) {
        showMessageBox(check.message, false, QStringLiteral("请输入名称"));
        showGroup();
        return;
    }
    if (check.verdict == ChapterNameCheck::Verdict::Invalid) {
        showMessageBox(check.message, true, QStringLiteral("章节名称无效"));
        showGroup();
        return;
    }

    // The file of another chapter (or an earlier text of this one) is only replaced when the author
    // says so; the name box keeps the last name, so a second chapter would otherwise overwrite the first.
    const QString text = m_content->toPlainText();
    if (chapterFileHoldsOtherText(name, text)
        && !askYesNo(window(), QStringLiteral("「%1」已存在，覆盖吗？").arg(name), QStringLiteral("章节已存在"))) {
        showGroup();
        return;
    }
    const Result<> chapter = writeChapterFile(name, text);
    if (!chapter) {
        // The directory only lists chapters whose file exists.
        showMessageBox(QStringLiteral("章节没有保存。") + chapter.message(), true, QStringLiteral("章节保存失败"));
        showGroup();
        return;
    }
    closeGroup();
    showMessageBox(QStringLiteral("章节保存成功"), false);
    if (chapterDirectoryLists(name))
        return; // a replaced chapter keeps its one line
    const Result<> directory = appendToChapterDirectory(name);
    if (!directory)
        showMessageBox(QStringLiteral("章节文件已保存，但章节目录没有更新。") + directory.message(), true,
                       QStringLiteral("章节目录未更新"));
}

void ChapterCompleteGroup::cancel()
{
    closeGroup();
}

void ChapterCompleteGroup::keyPressEvent(QKeyEvent *event)
{
    // Esc in the name box or on a button of the group (the name box passes it on).
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QGroupBox::keyPressEvent(event);
}

void ChapterCompleteGroup::closeGroup()
{
    // The author typed the name in the group; once it closes, typing goes on in the chapter.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus)
        m_content->setFocus(Qt::OtherFocusReason);
}

void ChapterCompleteGroup::showMessageBox(const QString &text, bool problem, const QString &caption)
{
    showMessage(window(), text, problem ? MessageStyle::Exclamation : MessageStyle::Plain, caption);
}

} // namespace aurvane
