#include "platform/gui/chinese_locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace aurvane {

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
    return missing;
}

} // namespace aurvane
