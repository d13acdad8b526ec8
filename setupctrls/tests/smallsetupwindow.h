#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

// A setup window in small: a File menu with Exit, a Help menu and a client area.
struct SmallSetupWindow
{
    explicit SmallSetupWindow(const QString &fileCaption = QStringLiteral("&File"))
    {
        window.resize(640, 480);
        window.setCentralWidget(new QWidget);
        QMenu *file = window.menuBar()->addMenu(fileCaption);
        file->addAction(QStringLiteral("&Exit"));
        window.menuBar()->addMenu(QStringLiteral("&Help"));
    }

    QMenu *fileMenu() const { return window.menuBar()->actions().first()->menu(); }

    QMainWindow window;
};
