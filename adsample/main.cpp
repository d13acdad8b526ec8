#include "cardcheck.h"
#include "quitonsignal.h"
#include "reader.h"
#include "sample0.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The check and the reader need no display, so they must not start the windowing system.
    if (wantsCardCheck(argc, argv)) {
        QCoreApplication app(argc, argv);
        return runCardCheck();
    }
    if (wantsReader(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("adsample"));
        QCoreApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));
        return runReader();
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("adsample"));
    QApplication::setApplicationVersion(QStringLiteral(ADSAMPLE_VERSION));
    // The menu entry's id: on Wayland it gives the window its icon and groups it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vx8212.AdSample"));
    startup::quitOnTerminationSignals();
    TMainFomr window;
    window.show();
    return app.exec();
}
