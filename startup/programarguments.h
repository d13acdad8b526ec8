#pragma once

#include <QString>
#include <QStringList>

namespace startup {

// The name the program was started by: the file name of argv[0] (the installed name, or the
// build tree's), or the fallback when argv[0] is missing or empty. Messages start with it.
QString programName(int argc, char **argv, const QString &fallback);

// The arguments the program's own parser reads, taken before any application object exists:
// argv[0] and every argument, less the window system's own options (-platform NAME, -style NAME,
// -reverse, ...), which the application object takes when it is created. Nothing after "--" is
// taken out.
QStringList ownArguments(int argc, char **argv);

} // namespace startup
