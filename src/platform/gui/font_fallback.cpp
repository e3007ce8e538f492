/*
 * Chooses one installed CJK face, substitutes it for wanted faces that are missing and adds it to
 * the application's default font. When no such face is found, the font settings stay as they are.
 */
#include "platform/gui/font_fallback.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace aurvane {

QString cjkFallbackFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const QString &preferred : {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                     QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Droid Sans Fallback")}) {
        // The list order is the order of preference; the first installed name wins.
        if (families.contains(preferred))
            return preferred;
    }
    // None of the preferred faces is there, so the first family listed as supporting Simplified
    // Chinese has to do.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

void installFontFallbacks()
{
    const QString fallback = cjkFallbackFamily();
    if (fallback.isEmpty())
        return;
    const QStringList installed = QFontDatabase::families();
    for (const QString &wanted : {QStringLiteral("宋体"), QStringLiteral("华文宋体"), QStringLiteral("SimSun"),
                                  QStringLiteral("叶根友特楷简体"), QStringLiteral("苏新诗卵石体")}) {
        if (!installed.contains(wanted))
            QFont::insertSubstitution(wanted, fallback);
    }
    // Default-font text (labels, buttons) must find Chinese glyphs too.
    QFont base = QGuiApplication::font();
    QStringList families = base.families();
    // Appended at the end, so the default font's own faces are still tried first; the check
    // prevents a duplicate entry.
    if (!families.contains(fallback)) {
        families.append(fallback);
        base.setFamilies(families);
        QGuiApplication::setFont(base);
    }
}

} // namespace aurvane
