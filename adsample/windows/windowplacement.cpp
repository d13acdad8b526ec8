#include "windowplacement.h"

#include <algorithm>
#include <array>

namespace windowplacement {

namespace {

enum class Side { Right, Left, Below, Above };
constexpr std::array<Side, 4> Sides = {Side::Right, Side::Left, Side::Below, Side::Above};

// The part of the available area on one side of the main window, the gap left out; empty
// when there is none.
QRect roomOn(Side side, const QRect &available, const QRect &main)
{
    QRect room = available;
    switch (side) {
    case Side::Right:
        room.setLeft(main.right() + 1 + Gap);
        break;
    case Side::Left:
        room.setRight(main.left() - 1 - Gap);
        break;
    case Side::Below:
        room.setTop(main.bottom() + 1 + Gap);
        break;
    case Side::Above:
        room.setBottom(main.top() - 1 - Gap);
        break;
    }
    return room.isValid() ? room : QRect();
}

// Within the area: the first value, moved so that the length fits between low and high.
int clampedStart(int wanted, int length, int low, int high)
{
    return std::max(low, std::min(wanted, high + 1 - length));
}

// A window of the size in the area, against the main window's side, lined up with its top or
// left edge as far as the area allows.
QRect placedIn(Side side, const QRect &area, const QRect &main, const QSize &size)
{
    QRect placed(QPoint(), size);
    if (side == Side::Right || side == Side::Left) {
        placed.moveLeft(side == Side::Right ? area.left() : area.right() + 1 - size.width());
        placed.moveTop(clampedStart(main.top(), size.height(), area.top(), area.bottom()));
    } else {
        placed.moveTop(side == Side::Below ? area.top() : area.bottom() + 1 - size.height());
        placed.moveLeft(clampedStart(main.left(), size.width(), area.left(), area.right()));
    }
    return placed;
}

bool holds(const QRect &room, const QSize &size)
{
    return room.width() >= size.width() && room.height() >= size.height();
}

} // namespace

QRect besideMainWindow(const QRect &available, const QRect &mainWindow, const QSize &preferred,
                       const QSize &smallest)
{
    for (Side side : Sides) {
        const QRect room = roomOn(side, available, mainWindow);
        if (holds(room, preferred))
            return placedIn(side, room, mainWindow, preferred);
    }
    const QSize least = smallest.boundedTo(preferred);
    for (Side side : Sides) {
        const QRect room = roomOn(side, available, mainWindow);
        if (holds(room, least))
            return placedIn(side, room, mainWindow, preferred.boundedTo(room.size()));
    }
    // No side has room: within the screen, where it hides least of the main window.
    const QSize size = preferred.boundedTo(available.size());
    QRect best;
    qint64 leastCovered = -1;
    for (Side side : Sides) {
        // Against the screen's edge on that side, lined up with the main window.
        QRect placed = placedIn(side, available, mainWindow, size);
        if (side == Side::Right)
            placed.moveRight(available.right());
        else if (side == Side::Left)
            placed.moveLeft(available.left());
        else if (side == Side::Below)
            placed.moveBottom(available.bottom());
        else
            placed.moveTop(available.top());
        const QRect covered = placed.intersected(mainWindow);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            best = placed;
            leastCovered = area;
        }
    }
    return best;
}

QPoint keptOnScreen(const QRect &available, const QRect &frame)
{
    const auto along = [](int at, int length, int first, int last) {
        at = std::min(at, last - length + 1);
        return std::max(at, first);
    };
    return {along(frame.left(), frame.width(), available.left(), available.right()),
            along(frame.top(), frame.height(), available.top(), available.bottom())};
}

} // namespace windowplacement
