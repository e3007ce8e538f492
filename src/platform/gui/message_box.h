#pragma once

#include <functional>

#include <QString>

class QMessageBox;
class QWidget;

namespace aurvane {

// The three message-box styles the program uses.
enum class MessageStyle {
    Plain = 0,                    // OK button, no icon
    Exclamation = 48,             // OK button, exclamation icon
    ConfirmExclamation = 49,      // OK and Cancel, exclamation icon
};

// The caption a box gets when it names none of its own.
QString defaultMessageCaption();

// Shows a modal message box and returns true when the author chose OK (Cancel or closing means no).
bool showMessage(QWidget *parent, const QString &text, MessageStyle style, const QString &caption = {});

// A question with the buttons 是 and 否, where 否 is the default (Enter) and Esc's answer, for a step
// that cannot be undone. True when the author chose 是.
bool askYesNo(QWidget *parent, const QString &text, const QString &caption);

// The same box with the exclamation icon, but not modal: it tells without stopping the author (or the
// program's own steps); it closes itself when the author clicks OK.
void showNotice(QWidget *parent, const QString &text, const QString &caption);

// A question with 是 (the default) and 否 that does not stop the author: `onYes` runs when 是 is
// chosen; 否, Esc or closing it does nothing. Returns the box (it deletes itself when closed).
QMessageBox *offerYesNo(QWidget *parent, const QString &text, const QString &caption, std::function<void()> onYes);

} // namespace aurvane
