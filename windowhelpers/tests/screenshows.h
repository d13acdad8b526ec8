#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// On a real X server: whether the screen shows all of the window, with nothing of another window
// over it (under 1 % of its pixels differ from what it draws). The window manager restacks in
// its own time, so a test asks again until it holds. Elsewhere the screen cannot be read back:
// always true.
inline bool screenShowsAllOf(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(0, at.x(), at.y(), window->width(), window->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return false;
    qsizetype differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != shown.pixel(x, y);
    }
    return differing * 100 < qsizetype(drawn.width()) * drawn.height();
}
