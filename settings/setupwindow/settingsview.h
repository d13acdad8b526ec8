#pragma once

#include "cardsettings.h"

// What the File menu and the command line need of the setup window: the settings its jumper
// drawings show, and setting them as the user would.
class SettingsView
{
public:
    virtual ~SettingsView() = default;

    // The positions the user is told to set on the card, read from the jumper drawings. (A list
    // can show an item its jumpers do not, for example after a panel selects its first item on
    // entry; the jumpers are what ends up on the card.)
    virtual CardSettings settingsShown() const = 0;

    // Sets each option group as the user would: the list item is chosen (or the address typed)
    // and the group's own change handler runs, so the jumpers follow.
    virtual void applySettings(const CardSettings &settings) = 0;

protected:
    SettingsView() = default;
    SettingsView(const SettingsView &) = default;
    SettingsView &operator=(const SettingsView &) = default;
};
