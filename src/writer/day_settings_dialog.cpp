/*
 * Lets the author edit the daily goal, the hour a day begins and whether punctuation counts. The
 * dialog works on its own widgets, filled from a DaySettings value, and touches no stored state:
 * editDaySettings() opens it with the recorder's current settings, reads the result back after OK
 * and hands it to the recorder to store and apply. A goal below 1 keeps OK disabled, so an
 * accepted dialog holds a goal of at least 1.
 */
#include "writer/day_settings_dialog.h"

#include "platform/gui/message_box.h"
#include "writer/day_recorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace aurvane {

DaySettingsDialog::DaySettingsDialog(const DaySettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_goal(new QSpinBox(this))
    , m_goalProblem(new QLabel(this))
    , m_dayStart(new QComboBox(this))
    , m_punctuation(new QCheckBox(QStringLiteral("标点符号计入日更字数"), this))
{
    setObjectName(QStringLiteral("日更设置"));
    setWindowTitle(QStringLiteral("日更设置"));

    m_goal->setObjectName(QStringLiteral("每日目标"));
    // 0 can be typed, so that the dialog can say why it is refused instead of quietly keeping the old goal.
    m_goal->setRange(0, 1000000);
    m_goal->setSingleStep(500);
    m_goal->setGroupSeparatorShown(true);
    m_goal->setSuffix(QStringLiteral(" 字"));
    // Must follow setRange(): a spin box starts with the range 0 to 99, so a goal of 2000 set
    // earlier would be cut to 99.
    m_goal->setValue(settings.goal);
    m_goalProblem->setObjectName(QStringLiteral("目标说明"));
    m_goalProblem->setText(QStringLiteral("目标至少 1 字：目标为 0 时每天都算达成，连续天数就没有意义了。"));
    m_goalProblem->setWordWrap(true);
    QPalette warning = m_goalProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xc0, 0x20, 0x20));
    m_goalProblem->setPalette(warning);

    m_dayStart->setObjectName(QStringLiteral("每天开始于"));
    for (int hour = 0; hour < 24; ++hour)
        m_dayStart->addItem(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), hour);
    // The row number equals the hour, since the loop adds hours 0 to 23 in order: 4 selects
    // "04:00".
    m_dayStart->setCurrentIndex(settings.dayStartHour);
    m_dayStart->setToolTip(QStringLiteral("在这个时刻之前写的字算作前一天"));

    m_punctuation->setObjectName(QStringLiteral("标点计入"));
    m_punctuation->setChecked(settings.countPunctuation);
    m_punctuation->setToolTip(QStringLiteral("不勾选时，日更字数不算标点符号（本章字数照旧计入）"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("每日目标："), m_goal);
    form->addRow(m_goalProblem);
    form->addRow(QStringLiteral("每天开始于："), m_dayStart);
    form->addRow(m_punctuation);
    form->addRow(buttons);

    connect(m_goal, &QSpinBox::valueChanged, this, &DaySettingsDialog::checkGoal);
    // The goal was set before the connection existed, so the first check is made by hand; it hides
    // the sentence for a valid goal.
    checkGoal();
}

void DaySettingsDialog::checkGoal()
{
    const bool refused = m_goal->value() < 1;
    // isVisibleTo() also answers before the dialog is on screen, when isVisible() would be false
    // for every child.
    if (m_goalProblem->isVisibleTo(this) != refused) {
        m_goalProblem->setVisible(refused);
        adjustSize(); // room for the sentence, and none left over once it goes
    }
    m_ok->setEnabled(!refused);
}

DaySettings DaySettingsDialog::settings() const
{
    return {m_goal->value(), m_dayStart->currentData().toInt(), m_punctuation->isChecked()};
}

void editDaySettings(QWidget *parent, DayRecorder *recorder)
{
    DaySettingsDialog dialog(recorder->settings(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On a failed save the recorder returns before changing anything and keeps its previous
    // settings.
    if (const Result<> saved = recorder->setSettings(dialog.settings()); !saved)
        showMessage(parent, QStringLiteral("日更设置没有保存：%1").arg(saved.message()),
                    MessageStyle::Exclamation, QStringLiteral("日更设置"));
}

} // namespace aurvane
