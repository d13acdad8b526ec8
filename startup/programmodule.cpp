#include "programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace startup {

QString programModulePath(const char *fromProgramFolder)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QString::fromUtf8(fromProgramFolder));
}

ModuleEntry resolveModuleEntry(const QString &path, const char *entry, const ModuleFailure &failure,
                               QString &error)
{
    // QLibrary leaves the module loaded when it goes out of scope.
    QLibrary module(path);
    const auto found =
        module.load() ? reinterpret_cast<ModuleEntry>(module.resolve(entry)) : nullptr;
    if (!found)
        error = QCoreApplication::translate(failure.context, failure.text)
                    .arg(QDir::toNativeSeparators(path), module.errorString());
    return found;
}

} // namespace startup
