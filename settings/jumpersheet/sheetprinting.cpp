#include "sheetprinting.h"

#include "programmodule.h"

#include <QCoreApplication>

// Defined where the printing is linked in (the tests); the program itself finds it in the module.
#pragma weak settingsSheetPrinting

namespace sheetprinting {

namespace {
const startup::ModuleFailure kMissing{
    "sheetprinting",
    QT_TRANSLATE_NOOP("sheetprinting", "The jumper sheet cannot be printed: the printing module "
                                       "%1 did not load (%2). Reinstalling the program's package "
                                       "puts it back.")};
} // namespace

QString modulePath()
{
    return startup::programModulePath(VX_PRINT_MODULE_PATH);
}

SheetPrinting *load(QString &error)
{
    return startup::loadProgramModule(settingsSheetPrinting, modulePath(), "settingsSheetPrinting",
                                      kMissing, error);
}

} // namespace sheetprinting
