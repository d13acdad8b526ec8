#include "chartwindows.h"

#include "programmodule.h"

#include <QCoreApplication>

// Defined where the windows are linked in (the tests); the program itself finds them in the
// module.
#pragma weak adsampleChartWindows

namespace chartwindows {

QString modulePath()
{
    return startup::programModulePath(VX_CHART_MODULE_PATH);
}

ChartWindows *load(QString &error)
{
    return startup::loadProgramModule<ChartWindows>(
        adsampleChartWindows, modulePath(), "adsampleChartWindows",
        QCoreApplication::translate("chartwindows",
                                    "The chart and self-test windows cannot be opened: their "
                                    "module %1 did not load (%2). Reinstalling the program's "
                                    "package puts it back."),
        error);
}

} // namespace chartwindows
