#pragma once

#include "figures/publishedtypes.h"
#include "jumperlayout.h"

// The jumper model's positions and orientations as the jumper drawings take them.
SetupCtrls::TJumperState jumperState(jumpermodel::Cap cap);
jumpermodel::Cap capOf(SetupCtrls::TJumperState state);
SetupCtrls::TOrientationType orientationType(jumpermodel::Orientation orientation);
