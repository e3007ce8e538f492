/*
 * Builds the program's message boxes on QMessageBox in two forms. showMessage() and askYesNo()
 * keep the box on the stack and wait for the answer; showNotice() and offerYesNo() create it on
 * the heap, return at once and let it delete itself when closed. Each box has both a default and
 * an escape button, so Enter and Esc have a defined answer.
 */
#include "platform/gui/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace aurvane {

QString defaultMessageCaption()
{
    return QStringLiteral("Aurvane");
}

namespace {
void setUp(QMessageBox &box, const QString &text, MessageStyle style, const QString &caption)
{
    box.setObjectName(QStringLiteral("消息框"));
    box.setWindowTitle(caption.isEmpty() ? defaultMessageCaption() : caption);
    box.setText(text);
    box.setIcon(style == MessageStyle::Plain ? QMessageBox::NoIcon : QMessageBox::Warning);
    if (style == MessageStyle::ConfirmExclamation) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        // Esc counts as OK here, so showMessage() returns true for it in a one-button box.
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Must come after setStandardButtons(), since button() returns null for a button the box
    // lacks. OK exists in both branches; Cancel does not, hence the check below.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
}
} // namespace

bool showMessage(QWidget *parent, const QString &text, MessageStyle style, const QString &caption)
{
    QMessageBox box(parent);
    setUp(box, text, style, caption);
    return box.exec() == QMessageBox::Ok;
}

bool askYesNo(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("消息框"));
    box.setWindowTitle(caption.isEmpty() ? defaultMessageCaption() : caption);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void showNotice(QWidget *parent, const QString &text, const QString &caption)
{
    auto *box = new QMessageBox(parent);
    setUp(*box, text, MessageStyle::Exclamation, caption);
    // A QMessageBox starts out modal, so this has to be undone before show(), or the other windows
    // would be blocked.
    box->setWindowModality(Qt::NonModal);
    // Nothing here keeps the pointer; without this a closed box would linger until its parent is
    // destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

QMessageBox *offerYesNo(QWidget *parent, const QString &text, const QString &caption, std::function<void()> onYes)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("消息框"));
    box->setWindowTitle(caption.isEmpty() ? defaultMessageCaption() : caption);
    box->setText(text);
    box->setIcon(QMessageBox::Question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box->button(QMessageBox::No)->setText(QStringLiteral("否"));
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With the box as context, the connection and the moved-in callback end with it. `onYes` must
    // hold a function, as calling an empty std::function throws.
    QObject::connect(box->button(QMessageBox::Yes), &QAbstractButton::clicked, box, std::move(onYes));
    box->show();
    // The pointer is good only until the box closes and deletes itself.
    return box;
}

} // namespace aurvane
