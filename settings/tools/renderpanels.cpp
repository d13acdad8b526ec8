// Renders each option panel of the setup window to a PNG, so the panels can be looked at while
// they are hidden on the window itself. Each shows what its popup shows when it first opens: its
// list on its starting value and the jumpers of that value.
#include "jumperlayout.h"
#include "optionpanel/tradiopanel.h"
#include "tmainform.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    TMainForm form;
    form.applySettings(jumpermodel::settingsAtStart());
    form.show();
    for (TRadioPanel *panel : form.findChildren<TRadioPanel *>()) {
        panel->show();
        const QString file = out.filePath(panel->objectName() + QStringLiteral(".png"));
        if (!panel->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
