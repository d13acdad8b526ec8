/*
 * Maps cap positions and orientations between the jumper model's enumerations and the drawings',
 * each switch leaving its remaining values to the return after it.
 */
#include "jumpercaps.h"

using namespace SetupCtrls;
using jumpermodel::Cap;

TJumperState jumperState(Cap cap)
{
    switch (cap) {
    case Cap::Left:
        return jsLeft;
    case Cap::Right:
        return jsRight;
    case Cap::Open:
    case Cap::Closed:
        break;
    }
    return jsOpen;
}

// Closed never comes back from here: jumperState turns it into jsOpen, and jsOpen becomes Open.
Cap capOf(TJumperState state)
{
    switch (state) {
    case jsLeft:
        return Cap::Left;
    case jsRight:
        return Cap::Right;
    case jsOpen:
        break;
    }
    return Cap::Open;
}

TOrientationType orientationType(jumpermodel::Orientation orientation)
{
    switch (orientation) {
    case jumpermodel::Orientation::Down:
        return otDown;
    case jumpermodel::Orientation::Left:
        return otLeft;
    case jumpermodel::Orientation::Right:
        return otRight;
    case jumpermodel::Orientation::Up:
        break;
    }
    return otUp;
}
