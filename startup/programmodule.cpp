#include "programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
    const auto fail = [&](const QString &why) {
        error = QCoreApplication::translate(failure.context, failure.text)
                    .arg(QDir::toNativeSeparators(path), why);
        return nullptr;
    };
    // Asked for a file that is not there, QLibrary tries other names for it too and reports the
    // last of them, a file the program never had.
    if (!QFileInfo(path).isFile())
        return fail(QCoreApplication::translate("startup", "there is no such file"));
    // QLibrary leaves the module loaded when it goes out of scope.
    QLibrary module(path);
    if (!module.load()) {
        // Its message names the file twice more around the system's reason:
        // "Cannot load library <path>: (<path>: <reason>)".
        QString why = module.errorString();
        const QString named = QStringLiteral(": (");
        if (const qsizetype at = why.indexOf(named); at >= 0 && why.endsWith(QLatin1Char(')')))
            why = why.mid(at + named.size()).chopped(1);
        if (const QString prefix = path + QStringLiteral(": "); why.startsWith(prefix))
            why = why.mid(prefix.size());
        return fail(why);
    }
    const auto found = reinterpret_cast<ModuleEntry>(module.resolve(entry));
    if (!found)
        return fail(QCoreApplication::translate("startup", "it has no entry point %1")
                        .arg(QString::fromLatin1(entry)));
    return found;
}

} // namespace startup
