/*
 * A modest form that collects a name, category and description, and hands them back as a card
 * without storing anything. The caller reads the card from the live input boxes, so the dialog
 * must still exist then.
 */
#include "writer/cards/new_card_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace aurvane {

NewCardDialog::NewCardDialog(const QString &name, const QStringList &categories, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(name, this))
    , m_category(new QComboBox(this))
    , m_description(new QLineEdit(this))
{
    setObjectName(QStringLiteral("新建设定"));
    setWindowTitle(QStringLiteral("新建设定"));
    m_name->setObjectName(QStringLiteral("设定名称"));
    m_category->setObjectName(QStringLiteral("分类"));
    m_category->setEditable(true);
    m_category->addItems(categories);
    // Set after the items are added, since filling an empty combo box selects its first item.
    m_category->setCurrentText(defaultCardCategories().first());
    m_description->setObjectName(QStringLiteral("简介"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("名称"), m_name);
    form->addRow(QStringLiteral("分类"), m_category);
    form->addRow(QStringLiteral("简介"), m_description);
    form->addRow(buttons);
    // A name of spaces alone trims to nothing, so the dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!m_name->text().trimmed().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_name->selectAll();
    m_name->setFocus();
}

// Only the name is checked on acceptance; category and description may come back empty. Other card
// fields keep their defaults.
Card NewCardDialog::card() const
{
    Card card;
    card.name = m_name->text().trimmed();
    card.category = m_category->currentText().trimmed();
    card.description = m_description->text().trimmed();
    return card;
}

} // namespace aurvane
