/*
 * Shows chapters in a list and reports the one picked. setChapters fills the rows, each carrying
 * its uid beside the visible name; a click or activation hands that uid out through chapterChosen,
 * and opening the chapter is left to whoever listens.
 */
#include "writer/sync/conflict_list.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace aurvane {

ConflictList::ConflictList(QWidget *parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("同步冲突"));
    setWindowTitle(QStringLiteral("云同步：两台电脑都改了的章节"));
    setModal(false);
    auto *note = new QLabel(QStringLiteral("这些章节在两台电脑上都改过：保留了本机的文字，另一台电脑的文字在“历史版本”里"
                                           "（原因：另一台电脑）。单击章节名即可跳到该章。"),
                            this);
    note->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("冲突章节"));
    auto choose = [this](QListWidgetItem *item) { Q_EMIT chapterChosen(item->data(Qt::UserRole).toString()); };
    connect(m_list, &QListWidget::itemClicked, this, choose);
    connect(m_list, &QListWidget::itemActivated, this, choose);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The Close button has the reject role, so it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 300);
}

void ConflictList::setChapters(const QList<Chapter> &chapters)
{
    m_list->clear();
    for (const Chapter &chapter : chapters) {
        // The row is found by uid, so names may repeat; a name of only spaces gets the
        // placeholder, any other is shown untrimmed.
        auto *item = new QListWidgetItem(chapter.name.trimmed().isEmpty() ? QStringLiteral("（无名章节）") : chapter.name, m_list);
        item->setData(Qt::UserRole, chapter.uid);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

} // namespace aurvane
