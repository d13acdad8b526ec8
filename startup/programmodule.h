#pragma once

#include <QString>

// A module of the program's own, loaded the first time the user needs what it holds: a start
// that never needs it never loads the libraries it links. The module lies in a private folder
// found by its path from the program's folder, the same in the build tree as installed.
namespace startup {

// The module at fromProgramFolder, a path relative to the folder of the running program.
QString programModulePath(const char *fromProgramFolder);

// Why a module cannot be used, as the user is told: a text translated in context, its %1 the
// module's path and %2 why it did not load.
struct ModuleFailure
{
    const char *context;
    const char *text;
};

// The entry point named entry of the module at path, the module loaded and kept loaded to the
// end: what it builds lives on. Null when the module does not load or lacks the entry, with the
// failure in error.
using ModuleEntry = void *(*)();
ModuleEntry resolveModuleEntry(const QString &path, const char *entry, const ModuleFailure &failure,
                               QString &error);

// The object the module's entry point gives: linkedIn's when the program was built with the
// module's code linked in (the tests), else that of the module at path, asked for once, its
// first success kept. Null, with the error as above, while the module cannot be loaded: a later
// call tries again.
template <typename Interface>
Interface *loadProgramModule(Interface *(*linkedIn)(), const QString &path, const char *entry,
                             const ModuleFailure &failure, QString &error)
{
    if (linkedIn)
        return linkedIn();
    static Interface *loaded = nullptr;
    if (!loaded) {
        if (const ModuleEntry found = resolveModuleEntry(path, entry, failure, error))
            loaded = reinterpret_cast<Interface *(*)()>(found)();
    }
    return loaded;
}

} // namespace startup
