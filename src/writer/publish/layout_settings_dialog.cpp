/*
 * Shows a PublishSettings value in widgets and gives back an edited one. The constructor fills the
 * widgets from the given settings, the restore button refills them from a default-constructed
 * value, and settings() reads them out again. The widgets hold the only working copy and nothing
 * is written to storage here. A new setting therefore has to be added in all three places.
 */
#include "writer/publish/layout_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace aurvane {
namespace {
QSpinBox *numberBox(const QString &name, int least, int most, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    // The range has to come before the value, because a spin box clamps a value to the range in
    // force: under the default 0 to 99, a limit of 3000 would turn into 99. A given value outside
    // the range shows as the nearest bound.
    box->setRange(least, most);
    box->setGroupSeparatorShown(true);
    box->setValue(value);
    return box;
}
} // namespace

// The given settings are read only during construction; the dialog keeps no reference to them.
LayoutSettingsDialog::LayoutSettingsDialog(const PublishSettings &settings, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("排版设置"));
    setWindowTitle(QStringLiteral("排版设置"));
    const LayoutSettings &layout = settings.layout;
    const CheckSettings &check = settings.check;

    auto *rules = new QGroupBox(QStringLiteral("一键排版"), this);
    m_tidy = new QCheckBox(QStringLiteral("按换行分段，删除空行和段首尾的空格、全角空格、制表符"), rules);
    m_tidy->setObjectName(QStringLiteral("整理段落"));
    m_tidy->setChecked(layout.tidyParagraphs);
    m_fullWidth = new QCheckBox(QStringLiteral("中文旁的半角标点改为全角，引号成对改为“”‘’"), rules);
    m_fullWidth->setObjectName(QStringLiteral("全角标点"));
    m_fullWidth->setChecked(layout.fullWidthPunctuation);
    m_marks = new QCheckBox(QStringLiteral("省略号改为……，破折号改为——，去掉重复的，和。"), rules);
    m_marks->setObjectName(QStringLiteral("省略号破折号"));
    m_marks->setChecked(layout.ellipsesAndDashes);
    m_indent = new QComboBox(rules);
    m_indent->setObjectName(QStringLiteral("段首缩进"));
    // These entries must stand in the order of the LayoutSettings::Indent values: the enum becomes
    // an index on the next line, and settings() casts the index back.
    m_indent->addItems({QStringLiteral("四个空格"), QStringLiteral("两个全角空格"), QStringLiteral("不缩进")});
    m_indent->setCurrentIndex(int(layout.indent));
    m_emptyLine = new QCheckBox(QStringLiteral("段落之间空一行"), rules);
    m_emptyLine->setObjectName(QStringLiteral("段间空行"));
    m_emptyLine->setChecked(layout.emptyLineBetween);
    auto *ruleLayout = new QFormLayout(rules);
    ruleLayout->addRow(m_tidy);
    ruleLayout->addRow(m_fullWidth);
    ruleLayout->addRow(m_marks);
    ruleLayout->addRow(QStringLiteral("段首缩进："), m_indent);
    ruleLayout->addRow(m_emptyLine);

    auto *limits = new QGroupBox(QStringLiteral("发布前检查"), this);
    m_paragraphLimit = numberBox(QStringLiteral("段落字数上限"), 1, 1000000, check.paragraphLimit, limits);
    m_minChars = numberBox(QStringLiteral("本章最少字数"), 0, 100000000, check.minChars, limits);
    m_maxChars = numberBox(QStringLiteral("本章最多字数"), 1, 100000000, check.maxChars, limits);
    // Joined with a space, one of the separators settings() splits at, so a word in this list
    // cannot itself hold a space or a comma.
    m_allowList = new QPlainTextEdit(check.repeatAllowList.join(u' '), limits);
    m_allowList->setObjectName(QStringLiteral("重复字白名单"));
    m_allowList->setMaximumHeight(90);
    auto *limitLayout = new QFormLayout(limits);
    limitLayout->addRow(QStringLiteral("段落过长：超过"), m_paragraphLimit);
    limitLayout->addRow(QStringLiteral("字数：少于"), m_minChars);
    limitLayout->addRow(QStringLiteral("字数：多于"), m_maxChars);
    limitLayout->addRow(QStringLiteral("重复字不提示（空格或换行分隔）："), m_allowList);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The restore button has the reset role, which triggers neither accepted nor rejected, so it
    // needs a connection of its own. A click changes the widgets only and leaves the dialog open.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        const PublishSettings defaults;
        m_tidy->setChecked(defaults.layout.tidyParagraphs);
        m_fullWidth->setChecked(defaults.layout.fullWidthPunctuation);
        m_marks->setChecked(defaults.layout.ellipsesAndDashes);
        m_indent->setCurrentIndex(int(defaults.layout.indent));
        m_emptyLine->setChecked(defaults.layout.emptyLineBetween);
        m_paragraphLimit->setValue(defaults.check.paragraphLimit);
        m_minChars->setValue(defaults.check.minChars);
        m_maxChars->setValue(defaults.check.maxChars);
        m_allowList->setPlainText(defaults.check.repeatAllowList.join(u' '));
    });

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(rules);
    layoutBox->addWidget(limits);
    layoutBox->addWidget(buttons);
}

// Builds on a default value, so a field of PublishSettings without a widget here comes back as its
// default, not as the constructor was given it.
PublishSettings LayoutSettingsDialog::settings() const
{
    PublishSettings settings;
    settings.layout.tidyParagraphs = m_tidy->isChecked();
    settings.layout.fullWidthPunctuation = m_fullWidth->isChecked();
    settings.layout.ellipsesAndDashes = m_marks->isChecked();
    settings.layout.indent = LayoutSettings::Indent(m_indent->currentIndex());
    settings.layout.emptyLineBetween = m_emptyLine->isChecked();
    settings.check.paragraphLimit = m_paragraphLimit->value();
    // The two boxes do not limit each other, so limits entered the wrong way round are put in
    // order here: 5000 as the least and 2000 as the most give 2000 to 5000.
    settings.check.minChars = qMin(m_minChars->value(), m_maxChars->value());
    settings.check.maxChars = qMax(m_minChars->value(), m_maxChars->value());
    // A run of separators counts as one, so a comma followed by a space makes a single cut.
    // Static, so the pattern is built once.
    static const QRegularExpression separators(QStringLiteral("[\\s,，、]+"));
    // Separators at either end would leave empty words; skipping them also makes an empty box an
    // empty list.
    settings.check.repeatAllowList = m_allowList->toPlainText().split(separators, Qt::SkipEmptyParts);
    return settings;
}

} // namespace aurvane
