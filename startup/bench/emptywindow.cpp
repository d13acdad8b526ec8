// The start-up benchmark's yardstick: a Qt main window with a menu bar and a label, linked
// against Qt Widgets only, shown maximised as the setup window is. Its first painted frame is
// what any Qt Widgets program pays before it does anything of its own.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    window.setCentralWidget(new QLabel(QStringLiteral("Setup"), &window));
    window.showMaximized();
    return app.exec();
}
