#pragma once

#include "storage/publish/publish_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;

namespace aurvane {

// 排版设置: the rules of 一键排版 and the limits of 发布前检查, with the 重复字 allow-list.
class LayoutSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    LayoutSettingsDialog(const PublishSettings &settings, QWidget *parent = nullptr);
    PublishSettings settings() const;

private:
    QCheckBox *m_tidy;
    QCheckBox *m_fullWidth;
    QCheckBox *m_marks;
    QComboBox *m_indent;
    QCheckBox *m_emptyLine;
    QSpinBox *m_paragraphLimit;
    QSpinBox *m_minChars;
    QSpinBox *m_maxChars;
    QPlainTextEdit *m_allowList;
};

} // namespace aurvane
