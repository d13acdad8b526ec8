#include "sample0.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("adsample"));
    TMainFomr window;
    window.show();
    return app.exec();
}
