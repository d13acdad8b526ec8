#pragma once

#include "cardsettings.h"

// What the File menu and the command line need of the setup window: the settings its jumper
// drawings show, and setting them as the user would.
class SettingsView
{
public:
    virtual ~SettingsView() = default;

    // The positions the user is told to set on the card: what each popup shows. A chosen value
    // is read from its jumper drawings; a list that has no selection yet counts as the item its
    // popup starts it on, so a fresh plan is the same before and after its popups are looked at.
    virtual CardSettings settingsShown() const = 0;

    // The text of the base-address entry as typed, which may be no address at all.
    virtual QString baseAddressTyped() const = 0;

    // The entry puts "0" back when it is emptied, and what is typed next follows that "0": the
    // text typed after it while the entry still begins with it, else empty.
    virtual QString baseAddressTypedAfterZero() const = 0;

    // Sets each option group as the user would: the list item is chosen (or the address typed)
    // and the group's own change handler runs, so the jumpers follow.
    virtual void applySettings(const CardSettings &settings) = 0;

protected:
    SettingsView() = default;
    SettingsView(const SettingsView &) = default;
    SettingsView &operator=(const SettingsView &) = default;
};
