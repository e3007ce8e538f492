#include "platform/gui/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace aurvane {

QString defaultMessageCaption()
{
    return QStringLiteral("Aurvane");
}

bool showMessage(QWidget *parent, const QString &text, MessageStyle style, const QString &caption)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("消息框"));
    box.setWindowTitle(caption.isEmpty() ? defaultMessageCaption() : caption);
    box.setText(text);
    box.setIcon(style == MessageStyle::Plain ? QMessageBox::NoIcon : QMessageBox::Warning);
    if (style == MessageStyle::ConfirmExclamation) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
    return box.exec() == QMessageBox::Ok;
}

} // namespace aurvane
