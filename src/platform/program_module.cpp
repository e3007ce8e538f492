/*
 * Tries each candidate path in turn, loading the library and resolving the symbol, and returns the
 * first address found or one failure with a single reason.
 */
#include "platform/program_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace aurvane {

Result<ModuleFunction> moduleFunction(const ProgramModule &module, const char *symbol)
{
    const QString fileName = QString::fromUtf8(module.fileName);
    QStringList places;
    if (const QString testDir = qEnvironmentVariable("AURVANE_TEST_MODULE_DIR"); !testDir.isEmpty())
        places << testDir + u'/' + fileName;
    else
        places << QCoreApplication::applicationDirPath() + u'/' + fileName << QString::fromUtf8(module.builtAt);
    QString why;
    for (const QString &path : places) {
        // Destroying a QLibrary does not unload it, so the returned address outlives this loop.
        QLibrary library(path);
        if (!library.load()) {
            if (why.isEmpty() || QFileInfo::exists(path)) // a module that is there says more than a missing one
                why = library.errorString();
            continue;
        }
        if (const QFunctionPointer function = library.resolve(symbol))
            return ModuleFunction{function};
        // A copy that loads but lacks the symbol does not end the search; the next place may have
        // it.
        why = library.errorString();
    }
    return Result<ModuleFunction>::failure(QStringLiteral("无法载入程序组件 %1（%2）").arg(fileName, why));
}

} // namespace aurvane
