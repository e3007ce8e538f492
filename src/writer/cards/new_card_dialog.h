#pragma once

#include "storage/cards/card_store.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace aurvane {

// `新建设定` (Ctrl+K in `内容`): a card of the selected name, 人物 unless chosen otherwise; Enter
// accepts.
class NewCardDialog : public QDialog
{
    Q_OBJECT
public:
    NewCardDialog(const QString &name, const QStringList &categories, QWidget *parent);

    Card card() const;

private:
    QLineEdit *m_name;
    QComboBox *m_category;
    QLineEdit *m_description;
};

} // namespace aurvane
