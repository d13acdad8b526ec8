#pragma once

#include "cardsettings.h"

class TMainForm;

// The settings the setup window shows, read from its jumper drawings: the positions the user is
// told to set on the card. (A list can show an item its jumpers do not, for example after a
// panel selects its first item on entry; the jumpers are what ends up on the card.)
CardSettings settingsShownBy(const TMainForm &window);

// Sets each option group as the user would: the list item is chosen (or the address typed) and
// the group's own change handler runs, so the jumpers follow.
void applySettings(TMainForm &window, const CardSettings &settings);
