#include "settingscommandline.h"
#include "tmainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Help, version and the jumper sheet are answered without a window or a display.
    if (SettingsCommandLine::needsNoWindow(argc, argv))
        return SettingsCommandLine::runWithoutWindow(argc, argv);

    QApplication app(argc, argv);
    TMainForm mainForm;
    if (const auto status = SettingsCommandLine::prepareWindow(mainForm, app.arguments()))
        return *status;
    mainForm.showMaximized();
    return app.exec();
}
