#include "programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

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
    // Asked for a file that is not there, the loader would search its library folders for the
    // name as well; the module is only ever the file at its path.
    if (!QFileInfo(path).isFile())
        return fail(QCoreApplication::translate("startup", "there is no such file"));
    // Loaded with every symbol bound now: a module that lacks one is refused here, with the
    // symbol named, and not ended by the loader at the call that needs it. It stays loaded to
    // the end.
    const QByteArray file = QFile::encodeName(path);
    void *module = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // The loader's reason, which begins with the file's name: it is named once.
        QByteArray why = dlerror();
        if (const QByteArray named = file + ": "; why.startsWith(named))
            why = why.mid(named.size());
        return fail(QString::fromLocal8Bit(why));
    }
    const auto found = reinterpret_cast<ModuleEntry>(dlsym(module, entry));
    if (!found)
        return fail(QCoreApplication::translate("startup", "it has no entry point %1")
                        .arg(QString::fromLatin1(entry)));
    return found;
}

} // namespace startup
