/*
 * Converts between the setup window's controls and a CardSettings value, finding the controls by
 * object name. Reading decodes the jumper drawings and ignores what the lists have selected.
 * Writing fills the edit and the lists and has the window's own change handlers redraw the
 * jumpers, so a later read sees the new values.
 */
#include "windowsettings.h"

#include "baseaddress.h"
#include "tmainform.h"
#include "tthreejumper.h"
#include "ttwojumper.h"

#include <QComboBox>
#include <QLineEdit>

using namespace SetupCtrls;

namespace {
// The window's parts by their component names; every one is part of the stored layout.
template <typename T> T *part(const TMainForm &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    // qFatal ends the program, so callers use the result without a null check.
    if (!found)
        qFatal("The setup window has no %s", name);
    return found;
}

bool closed(const TMainForm &window, const char *name)
{
    return part<TTwoJumper>(window, name)->Closed();
}

TJumperState state(const TMainForm &window, const char *name)
{
    return part<TThreeJumper>(window, name)->JumperState();
}

// The list handlers are connected to activated, which Qt emits only for a user's choice; after
// setCurrentIndex the handler must be called directly or the jumpers keep their old drawing.
void choose(TMainForm &window, const char *boxName, int item, void (TMainForm::*handler)(QObject *))
{
    QComboBox *box = part<QComboBox>(window, boxName);
    box->setCurrentIndex(item);
    (window.*handler)(box);
}
} // namespace

CardSettings settingsShownBy(const TMainForm &window)
{
    CardSettings settings;

    // An open base jumper is a 1 bit.
    const char *const baseJumpers[] = {"BaseJumper5", "BaseJumper6", "BaseJumper7", "BaseJumper8",
                                       "BaseJumper9"};
    settings.baseAddress = 0;
    // With only jumpers 8 and 9 open, bits 8 and 9 give 0x100 + 0x200 = 0x300.
    for (int bit = 5; bit <= 9; ++bit) {
        if (!closed(window, baseJumpers[bit - 5]))
            settings.baseAddress |= 1u << bit;
    }

    settings.irqItem = 0; // all open: interrupts disabled
    const QList<TTwoJumper *> &irqJumpers = window.IRQJumpers();
    // The lowest closed index wins: IRQJumper5 sits at index 2 and gives item 3.
    for (int i = 0; i < irqJumpers.size(); ++i) {
        if (irqJumpers[i]->Closed()) {
            settings.irqItem = i + 1;
            break;
        }
    }

    settings.dacARangeItem = closed(window, "DARangeJumperA5") ? 0 : 1;
    settings.dacBRangeItem = closed(window, "DARangeJumperB5") ? 0 : 1;
    settings.inputModeItem = state(window, "SeDiff1") == jsLeft ? 0 : 1;
    // The two pairs form a two-bit item from 0 to 3. One jumper of each pair is enough, because
    // the window's handlers set both alike.
    settings.adRangeItem = (state(window, "ADRangeJumperU0") == jsLeft ? 2 : 0) +
                           (state(window, "ADRangeJumperA0") == jsLeft ? 1 : 0);
    switch (state(window, "powerJumper1")) {
    case jsRight:
        settings.powerItem = 0;
        break;
    case jsLeft:
        settings.powerItem = 1;
        break;
    case jsOpen:
        settings.powerItem = 2;
        break;
    }
    return settings;
}

void applySettings(TMainForm &window, const CardSettings &settings)
{
    QLineEdit *baseEdit = part<QLineEdit>(window, "BaseEdit");
    const QString address = hexText(settings.baseAddress & kBaseAddressMask);
    // A changed text reaches BaseEditChange through textChanged, so either branch redraws the base
    // jumpers.
    if (baseEdit->text() == address)
        window.BaseEditChange(baseEdit); // an equal text raises no change of its own
    else
        baseEdit->setText(address);

    choose(window, "IRQCombo", settings.irqItem, &TMainForm::IRQComboChange);
    choose(window, "DACRangeBoxA", settings.dacARangeItem, &TMainForm::DACRangeBoxAChange);
    choose(window, "DACRangeBoxB", settings.dacBRangeItem, &TMainForm::DACRangeBoxBChange);
    choose(window, "SEDiffBox", settings.inputModeItem, &TMainForm::SEDiffBoxChange);
    choose(window, "ADRangeBox", settings.adRangeItem, &TMainForm::ADRangeBoxChange);
    choose(window, "ComboBox1", settings.powerItem, &TMainForm::ComboBox1Change);
}
