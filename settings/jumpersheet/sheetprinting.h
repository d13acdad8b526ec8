#pragma once

#include <QPageSize>
#include <QString>

#include <functional>

class QPageLayout;
class QPainter;
class QWidget;

// A page for a printer: the document name the printer is given, its paper, and what paints it, with
// a painter begun on the printer, whose origin is the printable area's corner, and the printer's
// page layout and resolution (dots per inch).
struct PrintedPage
{
    QString documentName;
    // The paper the printer starts on, as the exported sheet's: the user's, from the locale and
    // the system's paper setting. The print dialog may choose another.
    QPageSize::PageSizeId paper = QPageSize::A4;
    std::function<void(QPainter &painter, const QPageLayout &layout, int resolution)> paint;
};

// The print dialog and the printers, in a module of their own with Qt's print support, which the
// program loads the first time the user prints, so that a run that never prints never loads the
// print library.
class SheetPrinting
{
public:
    virtual ~SheetPrinting() = default;

    // Asks for a printer with the print dialog, titled title, over parent, and prints page on
    // the printer chosen. False, with the message in error, when it could not be printed; true
    // when it was, or when the user closed the dialog without printing.
    virtual bool print(QWidget *parent, const QString &title, const PrintedPage &page,
                       QString &error) = 0;
};

namespace sheetprinting {

// The printing: that linked into the program if it was built with it, else that of the module
// beside the program, loaded on the first call. Null, with why in error, when the module cannot
// be loaded; a later call tries again.
SheetPrinting *load(QString &error);

// Where the program looks for the module.
QString modulePath();

} // namespace sheetprinting

// The entry point of the printing module, which the program looks up by this name.
extern "C" SheetPrinting *settingsSheetPrinting();
