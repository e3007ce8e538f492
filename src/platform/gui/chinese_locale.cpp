#include "platform/gui/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace aurvane {
namespace {

// Texts that Qt 6.4 asks for but its Chinese catalog lacks (the file dialog's type column).
class CatalogGaps : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        struct Gap {
            const char *context;
            const char *source;
            const char16_t *chinese;
        };
        static constexpr Gap gaps[] = {
            {"QAbstractFileIconProvider", "Folder", u"文件夹"},
            {"QAbstractFileIconProvider", "Drive", u"驱动器"},
            {"QAbstractFileIconProvider", "Shortcut", u"快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", u"未知"},
        };
        for (const Gap &gap : gaps) {
            if (qstrcmp(context, gap.context) == 0 && qstrcmp(sourceText, gap.source) == 0)
                return QString::fromUtf16(gap.chinese);
        }
        return {};
    }
};

} // namespace

QStringList installChineseLocale()
{
    // The browser engine takes its interface language from the default locale when it starts.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);

    QStringList missing;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qtbase: widgets and dialogs; qtmultimedia: the player's messages; qtwebengine: the browser's menu.
    for (const QString &catalog : {QStringLiteral("qtbase"), QStringLiteral("qtmultimedia"), QStringLiteral("qtwebengine")}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, catalog, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            missing.append(catalog + QStringLiteral("_zh_CN"));
        }
    }
    // Installed last, so asked first; it answers only for its own few texts.
    QCoreApplication::installTranslator(new CatalogGaps(QCoreApplication::instance()));
    return missing;
}

} // namespace aurvane
