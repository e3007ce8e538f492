#pragma once

#include "storage/day_figures.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace aurvane {

class DayRecorder;

// The small dialog "日更设置": the daily goal, the hour the writing day begins, and whether punctuation
// counts toward the daily figure.
class DaySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DaySettingsDialog(const DaySettings &settings, QWidget *parent = nullptr);

    DaySettings settings() const;

private:
    void checkGoal();

    QSpinBox *m_goal;
    QLabel *m_goalProblem;
    QPushButton *m_ok = nullptr;
    QComboBox *m_dayStart;
    QCheckBox *m_punctuation;
};

// Shows the dialog and, on 确定, stores and applies the settings; a failure to store them is told in a
// message box and changes nothing.
void editDaySettings(QWidget *parent, DayRecorder *recorder);

} // namespace aurvane
