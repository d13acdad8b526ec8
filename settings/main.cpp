#include "platformchoice.h"
#include "quitonsignal.h"
#include "settingscommandline.h"
#include "tmainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Help, version and the jumper sheet are answered without a window or a display.
    if (SettingsCommandLine::needsNoWindow(argc, argv))
        return SettingsCommandLine::runWithoutWindow(argc, argv);

    startup::applySettingsPlatform();
    QApplication app(argc, argv);
    // The menu entry's id: on Wayland it gives the window its icon and groups it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vx8212.Settings"));
    startup::quitOnTerminationSignals();
    TMainForm mainForm;
    if (const auto status = SettingsCommandLine::prepareWindow(mainForm, app.arguments()))
        return *status;
    mainForm.showMaximized();
    return app.exec();
}
